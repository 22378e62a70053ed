/*
 * Brings a calendar collection on a CalDAV server in line with a list of exported events. The
 * events become texts with content hashes; these are compared with the kept state, and the
 * server's ETags with the stored ones, which yields creates, updates and deletes that are sent in
 * parallel. Where the state cannot tell whose a resource is, it is fetched and the mark inside it
 * decides. Session carries the address, the login and the shared result: a helper that fails fills
 * in the result and returns nullopt or false, and Publish then returns. The state is written
 * before entries are sent and again afterwards.
 */
#include "exchange/caldav/Publisher.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <QCryptographicHash>
#include <QUrl>

#include <libical/ical.h>

#include "data/views/CalendarExport.h"
#include "exchange/caldav/DavClient.h"
#include "exchange/caldav/Multistatus.h"
#include "exchange/caldav/PublishState.h"

namespace plevo::caldav {

namespace {

constexpr const char* kCalendarName = "Plevo Calendar";
constexpr const char* kCalendarType = "text/calendar; charset=utf-8";
constexpr const char* kXmlType = "application/xml; charset=utf-8";
// Requests under way at once, each on a connection of its own.
constexpr int kParallel = 6;
// Resources asked for in one calendar-multiget.
constexpr std::size_t kMultigetBatch = 500;
// Conflicts said one by one; the rest are counted.
constexpr std::size_t kConflictsShown = 20;

// An entry as it is put: a calendar of one VEVENT.
struct LocalEntry {
    // Names the resource on the server and is the key in PublishState::entries, so an entry whose
    // UID changes is a delete and a create.
    std::string uid;
    std::string summary;
    QByteArray text;
    // The same value that stands in the mark inside `text`, so a fetched resource can be compared
    // with the entry without comparing texts.
    std::string hash;
};

// A resource the server listed in the collection.
struct ServerResource {
    // As the server spelled it; calendar-multiget sends it back in this form.
    QString href;
    QByteArray etag;
};

// Used both for the address of a PUT or DELETE and for the lookup in a listing, so the two must
// agree: UID "abc" is "abc.ics" in both. With another scheme, resources published earlier would no
// longer be found and would count as deleted by another program.
std::string ResourceName(const std::string& uid)
{
    return uid + ".ics";
}

// The entries of the events, each marked with the hash of its text without
// the stamp (which follows the newest file change, so every edit would change
// every entry).
std::vector<LocalEntry> MakeEntries(const std::vector<ExportedEvent>& events, const EntryOptions& options)
{
    EntryWriter writer(options);
    std::vector<LocalEntry> entries;
    std::string text;
    for (const ExportedEvent& event : events) {
        for (std::size_t i = 0; i < EntryWriter::EntryCount(event); ++i) {
            text.assign(writer.CalendarStart());
            // The hash starts here, after the calendar's opening lines, and is taken before the
            // closing ones are added: a change of the wrapper alone does not make an entry count
            // as changed.
            const std::size_t begin = text.size();
            writer.AppendEntry(event, i, text);
            // The search starts from the line break before DTSTAMP, so the same word inside
            // another line does not match; adding 2 steps over that break to the first character
            // of the line. AppendEntry has to write such a line for the offsets to hold.
            const std::size_t stamp = text.find("\r\nDTSTAMP:", begin) + 2;
            const std::size_t afterStamp = text.find("\r\n", stamp) + 2;
            QCryptographicHash hash(QCryptographicHash::Sha256);
            // Two pieces go in, everything before the DTSTAMP line and everything after it. The
            // mark is not in the text yet, as the hash could not cover a line that contains the
            // hash itself.
            hash.addData(QByteArrayView(text.data() + begin, stamp - begin));
            hash.addData(QByteArrayView(text.data() + afterStamp, text.size() - afterStamp));
            // The first 32 hex digits, 16 of the 32 bytes of SHA-256, are kept. The same shortened
            // form goes into the mark and into the state, so its length cannot change without
            // every published entry looking changed.
            LocalEntry entry{EntryWriter::EntryUid(event, i), event.summary, {},
                             hash.result().toHex().left(32).toStdString()};
            // The mark becomes a line of its own just before DTSTAMP. `stamp` is still a valid
            // offset because nothing before it has moved; afterStamp is stale from here on.
            text.insert(stamp, std::string(kPublishedMark) + ":" + entry.hash + "\r\n");
            text += writer.CalendarEnd();
            entry.text = QByteArray::fromStdString(text);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// The value of our mark in a calendar the server holds, read by libical; nullopt without one.
std::optional<std::string> MarkOf(const QByteArray& calendarData)
{
    // libical hands over the parsed tree to the caller, so it is freed on each way out. The
    // strings the lambda reads belong to that tree, which is why the mark is returned as a copy.
    struct Free {
        void operator()(icalcomponent* c) const { icalcomponent_free(c); }
    };
    const std::unique_ptr<icalcomponent, Free> root(icalparser_parse_string(calendarData.constData()));
    if (!root)
        return std::nullopt;
    const auto markOfEvent = [](icalcomponent* event) -> std::optional<std::string> {
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
            const char* name = icalproperty_get_x_name(p);
            const char* value = icalproperty_get_x(p);
            if (name != nullptr && value != nullptr && std::string_view(name) == kPublishedMark)
                return std::string(value);
        }
        return std::nullopt;
    };
    // A text holding a lone VEVENT parses to that component itself, not to a VCALENDAR around it,
    // and then has no inner event to walk over.
    if (icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT)
        return markOfEvent(root.get());
    // The first event that has a mark decides for the whole resource.
    for (icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
         event != nullptr; event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        if (auto mark = markOfEvent(event))
            return mark;
    }
    return std::nullopt;
}

// HTML escaping serves for XML here: it replaces <, >, & and the double quote, by entities that
// XML predefines too. An href with "a&b" goes out as "a&amp;b".
QByteArray XmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

std::string Quoted(const std::string& text)
{
    return "«" + text + "»";
}

// What a request that got no answer, or a refusing one, says.
class Session {
public:
    // Target and result are kept by reference and must outlive the session. A session on a
    // separate PublishResult keeps its failures out of the main one, which the last steps of
    // Publish make use of.
    Session(const PublishTarget& target, PublishResult& result)
        : target_(target), collection_(QString::fromStdString(target.url)), result_(result),
          client_(Authorization(target), target.timeoutMs)
    {
    }

    // Counts the request whether or not it succeeds. Requests sent through Client().SendAll bypass
    // this, so their callers add the count to result.requests themselves.
    DavAnswer Send(const DavRequest& request)
    {
        ++result_.requests;
        return client_.Send(request);
    }

    DavClient::Ahead SendAhead(const DavRequest& request)
    {
        ++result_.requests;
        return client_.SendAhead(request);
    }

    DavClient& Client() { return client_; }
    const QUrl& Collection() const { return collection_; }

    // The name is percent-encoded before it is joined to the encoded path, and TolerantMode takes
    // those percent signs as encoding already done: UID "a b" ends in "a%20b.ics". In DecodedMode
    // the signs would be encoded a second time.
    QUrl ResourceUrl(const std::string& uid) const
    {
        QUrl url = collection_;
        url.setPath(collection_.path(QUrl::FullyEncoded) +
                        QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(ResourceName(uid)))),
                    QUrl::TolerantMode);
        return url;
    }

    // The resource name of an href within the collection, "" for the
    // collection itself, nullopt for anything else.
    std::optional<QString> NameOf(const QString& href) const
    {
        // Resolving first lets the server answer with full addresses or bare paths alike. Both
        // sides are compared decoded, so "%40" and "@" are the same name. With the collection at
        // "/cal/work/", "/cal/work/a.ics" gives "a.ics", "/cal/work" gives "" and
        // "/cal/work/x/a.ics" gives nullopt.
        const QString path = collection_.resolved(QUrl(href)).path(QUrl::FullyDecoded);
        const QString base = collection_.path(QUrl::FullyDecoded); // ends in "/"
        if (path == base || path + QLatin1Char('/') == base)
            return QString();
        if (!path.startsWith(base))
            return std::nullopt;
        const QString name = path.mid(base.size());
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            return std::nullopt;
        return name;
    }

    // Stops with what an answer that is no success means; `what` names the request.
    void StopOn(const DavAnswer& answer, const std::string& what)
    {
        using Stop = PublishResult::Stop;
        // No HTTP status exists in this case, so the text comes from the network error. The
        // timeout is tested first to give the waiting time, in whole seconds: 30000 ms reads as
        // 30.
        if (!answer.Answered()) {
            result_.stop = Stop::Unreachable;
            if (answer.timedOut)
                result_.message = "сервер " + Host() + " не ответил за " + std::to_string(target_.timeoutMs / 1000) +
                                  " с (" + what + ")";
            else if (answer.error >= QNetworkReply::SslHandshakeFailedError &&
                     answer.error <= QNetworkReply::UnknownNetworkError && answer.error != QNetworkReply::TimeoutError &&
                     answer.error != QNetworkReply::TemporaryNetworkFailureError)
                result_.message = "не удалось установить защищённое соединение с " + Host() + ": " +
                                  answer.errorText.toStdString();
            else
                result_.message = "сервер " + Host() + " недоступен: " + answer.errorText.toStdString();
            return;
        }
        // Both mean that access was denied, but the advice differs: 403 names the calendar, 401
        // without a user asks for a login, and 401 with one says that the login was not accepted.
        if (answer.status == 401 || answer.status == 403) {
            result_.stop = Stop::Login;
            result_.message = answer.status == 403
                                  ? "сервер " + Host() + " не дал доступа к календарю " + target_.url + " (ответ 403)"
                              : target_.user.empty()
                                  ? "сервер " + Host() + " требует входа: укажите имя (--user) и пароль"
                                  : "сервер " + Host() + " не принял имя " + target_.user + " и пароль (ответ 401)";
            return;
        }
        // Everything else lands here, including a success status the caller did not expect, such
        // as 200 where 207 is needed. A redirect with a Location also tells the user the new
        // address.
        result_.stop = Stop::Refused;
        result_.message = "сервер " + Host() + " ответил " + std::to_string(answer.status) + " на " + what;
        if (answer.status >= 300 && answer.status < 400 && !answer.location.isEmpty())
            result_.message += ": календарь перенесён по адресу " + answer.location.toStdString() +
                               ", укажите этот адрес";
    }

private:
    // Builds the value for HTTP Basic authentication. Without a user it is empty, even when a
    // password is set.
    static QByteArray Authorization(const PublishTarget& target)
    {
        if (target.user.empty())
            return {};
        return "Basic " + QByteArray::fromStdString(target.user + ":" + target.password).toBase64();
    }

    std::string Host() const { return collection_.host().toStdString(); }

    // The members are initialised in this order, whatever the constructor's list says.
    const PublishTarget& target_;
    QUrl collection_;
    PublishResult& result_;
    DavClient client_;
};

// Sent with depth 1, so one answer covers the collection and its direct members. resourcetype
// tells a calendar from another folder, getetag shows changes of each resource, and the last two
// supply the collection's tag.
const QByteArray kListBody = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>"
                             "<d:resourcetype/><d:getetag/><d:sync-token/><cs:getctag/></d:prop></d:propfind>";
// The tag alone, of the kind `kept` is (both when it is neither): a server may
// take more time for one than for the other.
QByteArray TagBody(const std::string& kept)
{
    // A kept sync token leaves out getctag, and a kept ctag leaves out sync-token. An empty `kept`
    // starts with neither prefix, so both are asked for.
    const bool ctag = !kept.starts_with(kSyncToken);
    const bool syncToken = !kept.starts_with(kGetCtag);
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>") +
           (syncToken ? "<d:sync-token/>" : "") + (ctag ? "<cs:getctag/>" : "") + "</d:prop></d:propfind>";
}

// Depth 0 asks about the collection alone, so the answer stays small however many events it holds.
DavRequest TagRequest(const Session& session, const std::string& kept)
{
    return {"PROPFIND", session.Collection(), TagBody(kept), kXmlType, "0", {}, false};
}

// The collection's tag as `answer` to TagRequest gives it (empty when it
// gives none or the collection is not there); nullopt when it stopped.
std::optional<QByteArray> CollectionTagOf(Session& session, const DavAnswer& answer)
{
    // Only no answer and a denied login stop the publish here. Any other failure gives an empty
    // tag; as Publish asks ahead only with a kept tag that is not empty, the two differ and the
    // full listing follows.
    if (!answer.Answered() || answer.status == 401 || answer.status == 403) {
        session.StopOn(answer, "запрос состояния календаря (PROPFIND)");
        return std::nullopt;
    }
    const auto responses = answer.status == 207 ? ReadMultistatus(answer.body) : std::nullopt;
    if (responses) {
        for (const DavResource& resource : *responses) {
            const std::optional<QString> name = session.NameOf(resource.href);
            if (name && name->isEmpty())
                return resource.collectionTag;
        }
    }
    return QByteArray();
}

// The collection's tag as the server gives it now (see CollectionTagOf), of
// the kind `listed` is.
std::optional<QByteArray> CollectionTagNow(Session& session, const QByteArray& listed)
{
    return CollectionTagOf(session, session.Send(TagRequest(session, listed.toStdString())));
}

// The entries are the ones the state says were published, each as it was
// sent, none pending.
bool SameAsPublished(const std::vector<LocalEntry>& entries, const PublishState& state)
{
    // A repeated UID counts once and its first entry stands for it, the same choice Publish makes
    // when it plans the actions.
    std::unordered_set<std::string> seen;
    for (const LocalEntry& entry : entries) {
        if (!seen.insert(entry.uid).second)
            continue;
        const auto known = state.entries.find(entry.uid);
        if (known == state.entries.end() || known->second.pending || known->second.hash != entry.hash)
            return false;
    }
    // Each local UID was found in the state, so equal counts mean equal sets. With 3 entries in
    // the state and 2 here, one was deleted locally and there is still something to send.
    return seen.size() == state.entries.size();
}

// The resources of the collection by name; nullopt when it stopped.
// `missing` says the collection is not there at all; `tag` gets the
// collection's tag when the server gives one.
std::optional<std::unordered_map<std::string, ServerResource>> ListCollection(Session& session, PublishResult& result,
                                                                             bool& missing, QByteArray* tag = nullptr)
{
    missing = false;
    const DavAnswer answer =
        session.Send({"PROPFIND", session.Collection(), kListBody, kXmlType, "1", {}, false});
    // Not an error: the caller makes the collection and goes on with the empty map.
    if (answer.status == 404) {
        missing = true;
        return std::unordered_map<std::string, ServerResource>{};
    }
    if (answer.status != 207) {
        session.StopOn(answer, "запрос списка событий (PROPFIND)");
        return std::nullopt;
    }
    const auto responses = ReadMultistatus(answer.body);
    if (!responses) {
        result.stop = PublishResult::Stop::Refused;
        result.message = "ответ сервера на запрос списка событий - не список WebDAV";
        return std::nullopt;
    }
    std::unordered_map<std::string, ServerResource> listed;
    // Set only by the response for the collection itself. An ordinary WebDAV folder also answers
    // with 207, and without this check events would be put into it.
    bool calendar = false;
    for (const DavResource& resource : *responses) {
        const std::optional<QString> name = session.NameOf(resource.href);
        if (!name)
            continue;
        if (name->isEmpty()) {
            calendar = calendar || resource.calendar;
            // An empty tag leaves the caller's value alone.
            if (tag != nullptr && !resource.collectionTag.isEmpty())
                *tag = resource.collectionTag;
        }
        else if (resource.status >= 200 && resource.status < 300 && !resource.collection)
            listed[name->toStdString()] = ServerResource{resource.href, resource.etag};
    }
    if (!calendar) {
        result.stop = PublishResult::Stop::NoCollection;
        result.message = "по адресу " + session.Collection().toString().toStdString() +
                         " не календарь (CalDAV), а папка другого рода";
        return std::nullopt;
    }
    return listed;
}

// The address comes from the target; the body sets the display name and limits the collection to
// VEVENT. No answer, 401 and 403 are reported as for other requests, while any other refusal
// becomes NoCollection with its status in the message.
bool MakeCollection(Session& session, PublishResult& result)
{
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                            "<d:set><d:prop><d:displayname>" +
                            XmlEscaped(QString::fromLatin1(kCalendarName)) +
                            "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
                            "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
    const DavAnswer answer = session.Send({"MKCALENDAR", session.Collection(), body, kXmlType, {}, {}, false});
    if (answer.Succeeded())
        return true;
    if (!answer.Answered() || answer.status == 401 || answer.status == 403) {
        session.StopOn(answer, "создание календаря (MKCALENDAR)");
    } else {
        result.stop = PublishResult::Stop::NoCollection;
        result.message = "по адресу " + session.Collection().toString().toStdString() +
                         " нет календаря, а создать его сервер не дал (ответ " + std::to_string(answer.status) + ")";
    }
    return false;
}

// The calendars of the resources, by name (those the server no longer has are
// left out); nullopt when it stopped.
std::optional<std::unordered_map<std::string, DavResource>> FetchResources(Session& session, PublishResult& result,
                                                                          const std::vector<QString>& hrefs)
{
    std::unordered_map<std::string, DavResource> fetched;
    std::vector<DavRequest> requests;
    // Steps through the hrefs in batches: 1200 of them make requests of 500, 500 and 200. No hrefs
    // make no request.
    for (std::size_t first = 0; first < hrefs.size(); first += kMultigetBatch) {
        QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                          "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
        for (std::size_t i = first; i < std::min(hrefs.size(), first + kMultigetBatch); ++i)
            body += "<d:href>" + XmlEscaped(hrefs[i]) + "</d:href>";
        body += "</c:calendar-multiget>";
        requests.push_back({"REPORT", session.Collection(), body, kXmlType, "1", {}, false});
    }
    // The callback can only return a bool for one answer, so this remembers a failure beyond
    // SendAll. Results of batches that did arrive are then dropped, as a missing resource would be
    // taken for one the server no longer has.
    bool ok = true;
    result.requests += requests.size();
    session.Client().SendAll(requests, kParallel, [&](std::size_t, const DavAnswer& answer) {
        if (answer.status != 207) {
            session.StopOn(answer, "запрос событий (calendar-multiget)");
            return ok = false;
        }
        const auto responses = ReadMultistatus(answer.body);
        if (!responses) {
            result.stop = PublishResult::Stop::Refused;
            result.message = "ответ сервера на запрос событий - не список WebDAV";
            return ok = false;
        }
        for (const DavResource& resource : *responses) {
            const std::optional<QString> name = session.NameOf(resource.href);
            if (name && !name->isEmpty() && resource.status >= 200 && resource.status < 300 &&
                !resource.calendarData.isEmpty())
                fetched[name->toStdString()] = resource;
        }
        return true;
    });
    if (!ok)
        return std::nullopt;
    return fetched;
}

// One request of the sending.
struct Action {
    enum class Kind { Create, Update, Delete } kind;
    std::string uid;
    // Points into the `entries` vector of Publish, which must stay unchanged until the last answer
    // has been handled.
    const LocalEntry* entry = nullptr; // of Create and Update
    QByteArray etag;                   // If-Match of Update and Delete (IfMatchTag); empty: none
};

} // namespace

// Plans first and sends afterwards: each UID, local or only in the state, is sorted into
// unchanged, an action, a conflict or a look at its mark. A conflict does not stop the run; it
// leaves that resource alone and is reported. With target.force, changes another program made to
// published entries are overridden.
PublishResult Publish(const std::vector<ExportedEvent>& events, const EntryOptions& entryOptions,
                      const PublishTarget& target, const PublishProgress& progress)
{
    PublishResult result;
    PublishState state;
    if (FileResult read = ReadPublishState(target.statePath, target.url, state); !read.ok()) {
        // Without it nothing is known to be ours: no resource is deleted, every
        // one that is there is looked at.
        result.stateError = read.error();
    }

    Session session(target, result);
    // After a publish that left the collection settled, the collection's tag
    // is asked for at once: the server looks it up while the entries are
    // made here, and when nothing changed here either the tag alone tells
    // whether anything changed there, without a listing of every resource.
    DavClient::Ahead tagAhead;
    // Without a kept tag there is nothing to compare with. With force the server's resources are
    // to be examined in any case, so the shortcut is skipped.
    const bool askTag = !target.force && !state.collectionTag.empty();
    if (askTag)
        tagAhead = session.SendAhead(TagRequest(session, state.collectionTag));
    const std::vector<LocalEntry> entries = MakeEntries(events, entryOptions);
    // Both halves are needed: equal entries show that nothing changed here, an equal tag that
    // nothing changed there. Only then does the publish end without a listing.
    if (askTag && SameAsPublished(entries, state)) {
        const std::optional<QByteArray> tag = CollectionTagOf(session, session.Client().Receive(tagAhead));
        if (!tag)
            return result;
        if (*tag == QByteArray::fromStdString(state.collectionTag)) {
            result.unchanged = state.entries.size();
            return result;
        }
    }
    tagAhead = {}; // the listing below tells more; an answer not yet in is given up
    bool missing = false;
    QByteArray listedTag;
    auto listed = ListCollection(session, result, missing, &listedTag);
    if (!listed)
        return result;
    if (missing) {
        if (!MakeCollection(session, result))
            return result;
        // A new collection holds nothing of what was put into an old one.
        state.entries.clear();
    }
    // Stays as listed from here on, so the pointers onServer returns remain valid.
    std::unordered_map<std::string, ServerResource>& server = *listed;
    const auto onServer = [&server](const std::string& uid) -> const ServerResource* {
        const auto found = server.find(ResourceName(uid));
        return found == server.end() ? nullptr : &found->second;
    };

    std::vector<Action> actions;
    std::vector<const LocalEntry*> toLookAt;  // entries whose resource's mark decides
    std::vector<std::string> deletionsToLookAt; // UIDs of deleted entries whose mark decides
    std::unordered_set<std::string> localUids;
    const auto conflict = [&result](std::string sentence) { result.conflicts.push_back(std::move(sentence)); };

    for (const LocalEntry& entry : entries) {
        if (!localUids.insert(entry.uid).second)
            continue; // one resource per UID
        const auto known = state.entries.find(entry.uid);
        const ServerResource* resource = onServer(entry.uid);
        // The state cannot say what the server holds for this entry. A free name is simply
        // created; a taken one might be another program's, so its mark is read first.
        if (known == state.entries.end() || known->second.pending) {
            if (resource == nullptr)
                actions.push_back({Action::Kind::Create, entry.uid, &entry, {}});
            else
                toLookAt.push_back(&entry);
            continue;
        }
        // From here on the entry is known to have been sent. A stored ETag that is empty cannot
        // show a foreign change, so the resource then passes as untouched and the hash alone
        // decides.
        const PublishedEntry& published = known->second;
        const QByteArray kept = QByteArray::fromStdString(published.etag);
        if (resource == nullptr) {
            if (target.force)
                actions.push_back({Action::Kind::Create, entry.uid, &entry, {}});
            else
                conflict("событие " + Quoted(entry.summary) + " удалено на сервере другой программой - не восстановлено");
        } else if (published.etag.empty() || SameEtag(resource->etag, kept)) {
            if (published.hash == entry.hash)
                ++result.unchanged;
            else
                actions.push_back({Action::Kind::Update, entry.uid, &entry, IfMatchTag(resource->etag, kept)});
        } else if (target.force) {
            // Uses the ETag from the listing in place of the stored one, which no longer matches.
            // Force thus overrides the change seen in the listing.
            actions.push_back({Action::Kind::Update, entry.uid, &entry, IfMatchTag(resource->etag, {})});
        } else {
            conflict("событие " + Quoted(entry.summary) + " изменено на сервере другой программой - оставлено как есть");
        }
    }
    // Handles what the state knows and the local entries no longer have. Erasing moves the
    // iterator on by itself, which is why those branches skip the ++it at the end; `uid` and
    // `published` refer into the element and are not used after it is erased.
    for (auto it = state.entries.begin(); it != state.entries.end();) {
        const auto& [uid, published] = *it;
        const ServerResource* resource = localUids.contains(uid) ? nullptr : onServer(uid);
        if (localUids.contains(uid)) {
            ++it;
            continue;
        }
        if (resource == nullptr) {
            it = state.entries.erase(it); // gone already
            continue;
        }
        const QByteArray kept = QByteArray::fromStdString(published.etag);
        // A publish was cut off while sending this entry, and it has been deleted here since. The
        // stored ETag may be out of date, so the mark decides.
        if (published.pending)
            deletionsToLookAt.push_back(uid);
        else if (published.etag.empty() || SameEtag(resource->etag, kept))
            actions.push_back({Action::Kind::Delete, uid, nullptr, IfMatchTag(resource->etag, kept)});
        else if (target.force)
            actions.push_back({Action::Kind::Delete, uid, nullptr, IfMatchTag(resource->etag, {})});
        else
            conflict("удалённое событие " + uid + " изменено на сервере другой программой - не удалено");
        ++it;
    }

    // Resources whose mark decides: ours (from a publish cut off, or from
    // another computer) or not.
    if (!toLookAt.empty() || !deletionsToLookAt.empty()) {
        std::vector<QString> hrefs;
        for (const LocalEntry* entry : toLookAt)
            hrefs.push_back(onServer(entry->uid)->href);
        for (const std::string& uid : deletionsToLookAt)
            hrefs.push_back(onServer(uid)->href);
        const auto fetched = FetchResources(session, result, hrefs);
        if (!fetched)
            return result;
        // Gives three outcomes: nullopt when the resource is not among the fetched, "" when it is
        // there without a mark, otherwise the hash it was published with. `etag` is set in the
        // last two, to the value that belongs to the text just read.
        const auto markAt = [&fetched](const std::string& uid, QByteArray& etag) -> std::optional<std::string> {
            const auto found = fetched->find(ResourceName(uid));
            if (found == fetched->end())
                return std::nullopt;
            etag = found->second.etag;
            const std::optional<std::string> mark = MarkOf(found->second.calendarData);
            return mark ? mark : std::optional<std::string>(std::string()); // "" there, unmarked
        };
        // An equal mark means the server already holds this content, so the entry is only entered
        // in the state. Another mark means an older or different version of ours, which is
        // updated. A resource without a mark is left alone, even with force.
        for (const LocalEntry* entry : toLookAt) {
            QByteArray etag;
            const std::optional<std::string> mark = markAt(entry->uid, etag);
            if (!mark) // gone meanwhile
                actions.push_back({Action::Kind::Create, entry->uid, entry, {}});
            else if (*mark == entry->hash) {
                state.entries[entry->uid] = PublishedEntry{entry->hash, etag.toStdString(), false};
                ++result.unchanged;
            } else if (!mark->empty())
                actions.push_back({Action::Kind::Update, entry->uid, entry, IfMatchTag(etag, {})});
            else
                conflict("на сервере уже есть событие другой программы с именем " + ResourceName(entry->uid) +
                         " - " + Quoted(entry->summary) + " не опубликовано");
        }
        // Only a marked resource is deleted. Otherwise the UID is just forgotten, so the next
        // publish does not come back to it.
        for (const std::string& uid : deletionsToLookAt) {
            QByteArray etag;
            const std::optional<std::string> mark = markAt(uid, etag);
            if (mark && !mark->empty())
                actions.push_back({Action::Kind::Delete, uid, nullptr, IfMatchTag(etag, {})});
            else
                state.entries.erase(uid); // gone, or not ours
        }
    }

    // What is about to be sent is marked, so that a publish cut off finds it again.
    bool marked = false;
    // A create gets a new state entry with empty hash and ETag; an update keeps its old ones
    // beside the flag. Deletes need no flag: if cut off, the next publish finds the resource gone
    // and forgets it, or finds it still there and plans the delete again.
    for (const Action& action : actions) {
        if (action.kind != Action::Kind::Delete) {
            state.entries[action.uid].pending = true;
            marked = true;
        }
    }
    // A failed write is only noted in the result; the sending goes on.
    const auto writeState = [&] {
        if (FileResult written = WritePublishState(target.statePath, state); !written.ok())
            result.stateError = written.error();
    };
    // Has to come before the first PUT. Written later, a cut-off publish would leave new resources
    // on the server that the state does not know about or holds with an old ETag, and the latter
    // would look like changes by another program.
    if (marked)
        writeState();

    std::vector<DavRequest> requests;
    requests.reserve(actions.size());
    // Keeps requests in the same order as actions, as the callback below finds its action by the
    // index of the request. Only a Create sets the last field, and it carries no ETag.
    for (const Action& action : actions) {
        DavRequest request{action.kind == Action::Kind::Delete ? "DELETE" : "PUT", session.ResourceUrl(action.uid),
                           {}, {}, {}, action.etag, action.kind == Action::Kind::Create};
        if (action.entry != nullptr) {
            request.body = action.entry->text;
            request.contentType = kCalendarType;
        }
        requests.push_back(std::move(request));
    }
    std::vector<std::string> withoutEtag;
    std::size_t answered = 0;
    result.requests += requests.size();
    session.Client().SendAll(requests, kParallel, [&](std::size_t index, const DavAnswer& answer) {
        const Action& action = actions[index];
        if (progress)
            progress(++answered, requests.size());
        // A DELETE answered with 404 has reached its goal, since the resource is gone, and counts
        // as deleted.
        if (answer.Succeeded() || (action.kind == Action::Kind::Delete && answer.status == 404)) {
            if (action.kind == Action::Kind::Delete) {
                state.entries.erase(action.uid);
                ++result.deleted;
                return true;
            }
            // Replaces the whole entry, which also clears the pending flag. Entries whose requests
            // got no success keep the flag.
            state.entries[action.uid] = PublishedEntry{action.entry->hash, answer.etag.toStdString(), false};
            ++(action.kind == Action::Kind::Create ? result.created : result.updated);
            if (answer.etag.isEmpty())
                withoutEtag.push_back(action.uid);
            return true;
        }
        // Precondition failed: the resource is no longer what the listing showed. The others can
        // still be sent, so this is a conflict and not a stop. A create or update stays pending,
        // and the next publish reads the mark.
        if (answer.status == 412) {
            const std::string what = "событие " + (action.entry != nullptr ? Quoted(action.entry->summary) : action.uid);
            conflict(what + " изменено на сервере другой программой во время публикации - оставлено как есть");
            return true;
        }
        // Ends the sending. Entries not confirmed by then remain pending in the state written
        // below, so the next publish looks at them again.
        session.StopOn(answer, (action.kind == Action::Kind::Delete ? "удаление " : "отправку ") +
                                   ResourceName(action.uid));
        return false;
    });

    // A server that changes what it is given answers without an ETag: the list gives them.
    if (result.stop == PublishResult::Stop::None && !withoutEtag.empty()) {
        bool gone = false;
        // A result of its own, because the entries are already sent: a listing that fails now must
        // not turn the publish into a failed one. Only its request count is carried over, and the
        // ETags then stay empty.
        PublishResult listing;
        Session again(target, listing);
        if (const auto relisted = ListCollection(again, listing, gone)) {
            for (const std::string& uid : withoutEtag) {
                const auto found = relisted->find(ResourceName(uid));
                if (found != relisted->end())
                    state.entries[uid].etag = found->second.etag.toStdString();
            }
        }
        result.requests += listing.requests;
    }
    // The tag of the collection as this publish leaves it, kept while it holds
    // exactly what the state says: the listing's when nothing was sent, else
    // asked anew.
    std::string tag;
    // A tag kept despite a conflict or a pending entry would let the next publish report
    // everything as unchanged and never come back to them.
    const bool settled = result.stop == PublishResult::Stop::None && result.conflicts.empty() &&
                         std::none_of(state.entries.begin(), state.entries.end(),
                                      [](const auto& e) { return e.second.pending; });
    // With nothing sent and no collection made, the listing still describes the collection.
    // Otherwise its tag dates from before the changes and would not match next time.
    if (settled && requests.empty() && !missing) {
        tag = listedTag.toStdString();
    } else if (settled) {
        PublishResult probe;
        Session again(target, probe);
        // Asks for the kind of tag the listing gave, so that a later comparison is between like
        // and like. On failure the tag stays empty, and the next publish does a full listing.
        if (const std::optional<QByteArray> now = CollectionTagNow(again, listedTag))
            tag = now->toStdString();
        result.requests += probe.requests;
    }
    const bool tagChanged = tag != state.collectionTag;
    state.collectionTag = tag;
    // Skips the write when nothing in the run could have altered the state. `marked` is here even
    // if no request succeeded, as the pending flags and the emptied tag belong in the file.
    if (marked || result.created + result.updated + result.deleted > 0 || !toLookAt.empty() ||
        !deletionsToLookAt.empty() || missing || tagChanged)
        writeState();
    // With 25 conflicts the first 20 are kept and a last line counts the other 5. This comes after
    // `settled`, which needs to know only whether there were any.
    if (result.conflicts.size() > kConflictsShown) {
        const std::size_t more = result.conflicts.size() - kConflictsShown;
        result.conflicts.resize(kConflictsShown);
        result.conflicts.push_back("и ещё " + std::to_string(more) + " таких же");
    }
    return result;
}

} // namespace plevo::caldav
