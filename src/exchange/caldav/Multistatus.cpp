/*
 * Reads the XML of a multistatus answer into a list of DavResource values. ReadMultistatus walks
 * the responses, ReadResponse one response, ReadPropStat one group of properties, all moving the
 * same forward-only reader. Each is entered with the reader on its start element and must leave it
 * on the matching end element, or the caller's loop would lose its place; that is why unknown
 * elements are skipped whole. XML errors merely end these loops, and ReadMultistatus checks for
 * them once at the end.
 */
#include "exchange/caldav/Multistatus.h"

#include <QXmlStreamReader>

namespace plevo::caldav {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kCalendarServer = QStringLiteral("http://calendarserver.org/ns/");

// Compares the namespace itself and not the prefix, so d:href and D:href are read alike.
bool Is(const QXmlStreamReader& xml, const QString& ns, const char* name)
{
    return xml.namespaceUri() == ns && xml.name() == QLatin1StringView(name);
}

// One <propstat>: its status and what its <prop> holds.
struct PropStat {
    // Stays 0 when the propstat has no readable status, and ReadResponse then drops its
    // properties.
    int status = 0;
    DavResource props;
};

// A calendar usually names both types side by side, so the loop goes on after the first match.
void ReadResourceType(QXmlStreamReader& xml, DavResource& props)
{
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, "collection"))
            props.collection = true;
        else if (Is(xml, kCalDav, "calendar"))
            props.calendar = true;
        xml.skipCurrentElement();
    }
}

// A getctag wins over a sync-token, whichever comes first: servers keep it
// at hand, where a sync-token may be worked out from a history of changes
// (Radicale takes half as long again for it).
void SetTag(DavResource& props, const char* kind, const QString& value)
{
    const QByteArray tag = value.trimmed().toUtf8();
    if (tag.isEmpty() || props.collectionTag.startsWith(kGetCtag))
        return;
    // The kind stays in front of the value, as in "getctag:42", so tags of the two kinds never
    // compare equal and the rank of a stored tag can be told from its start.
    props.collectionTag = kind + tag;
}

// The properties are gathered whatever the status, since <status> may follow <prop>; the caller
// judges them once both are read.
PropStat ReadPropStat(QXmlStreamReader& xml)
{
    PropStat result;
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, "status")) {
            // readElementText raises a reader error if it meets a child element, and the whole
            // body is then refused in ReadMultistatus.
            result.status = StatusOfLine(xml.readElementText());
        } else if (Is(xml, kDav, "prop")) {
            while (xml.readNextStartElement()) {
                if (Is(xml, kDav, "getetag"))
                    result.props.etag = xml.readElementText().trimmed().toUtf8();
                else if (Is(xml, kCalDav, "calendar-data"))
                    result.props.calendarData = xml.readElementText().toUtf8();
                else if (Is(xml, kDav, "resourcetype"))
                    ReadResourceType(xml, result.props);
                else if (Is(xml, kDav, "sync-token"))
                    SetTag(result.props, kSyncToken, xml.readElementText());
                else if (Is(xml, kCalendarServer, "getctag"))
                    SetTag(result.props, kGetCtag, xml.readElementText());
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return result;
}

DavResource ReadResponse(QXmlStreamReader& xml)
{
    DavResource resource;
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, "href")) {
            resource.href = xml.readElementText().trimmed();
        } else if (Is(xml, kDav, "status")) {
            resource.status = StatusOfLine(xml.readElementText());
        } else if (Is(xml, kDav, "propstat")) {
            PropStat found = ReadPropStat(xml);
            // A propstat of 404 only names properties the server does not have. The reader is
            // already at its end, so nothing needs skipping.
            if (found.status < 200 || found.status >= 300)
                continue;
            // A response may hold several successful propstats: they are merged, and an empty
            // value never erases one found before.
            if (!found.props.etag.isEmpty())
                resource.etag = found.props.etag;
            if (!found.props.calendarData.isEmpty())
                resource.calendarData = found.props.calendarData;
            // Keeps the rank of SetTag across propstats too: a getctag already stored is not
            // replaced by a later sync-token.
            if (!found.props.collectionTag.isEmpty() && !resource.collectionTag.startsWith(kGetCtag))
                resource.collectionTag = found.props.collectionTag;
            resource.collection = resource.collection || found.props.collection;
            resource.calendar = resource.calendar || found.props.calendar;
        } else {
            xml.skipCurrentElement();
        }
    }
    return resource;
}

} // namespace

int StatusOfLine(const QString& line)
{
    const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const int status = parts[1].toInt(&ok);
    // "HTTP/1.1 404 Not Found" gives 404 from its second word; "HTTP/1.1 abc" and "HTTP/1.1 999"
    // give 0.
    return ok && status >= 100 && status <= 599 ? status : 0;
}

// An empty multistatus gives an empty list, which is not the same as nullopt for a body that could
// not be read.
std::optional<std::vector<DavResource>> ReadMultistatus(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || !Is(xml, kDav, "multistatus"))
        return std::nullopt;
    std::vector<DavResource> responses;
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, "response"))
            responses.push_back(ReadResponse(xml));
        else
            xml.skipCurrentElement();
    }
    // Responses already read are discarded as well, so a body cut off halfway is not mistaken for
    // a shorter listing.
    if (xml.hasError())
        return std::nullopt;
    return responses;
}

} // namespace plevo::caldav
