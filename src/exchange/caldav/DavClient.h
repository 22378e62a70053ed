#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

namespace plevo::caldav {

// One WebDAV request: a method, the resource and its conditions.
struct DavRequest {
    QByteArray method;        // "PROPFIND", "PUT", ...
    QUrl url;
    QByteArray body;
    QByteArray contentType;   // with a body
    QByteArray depth;         // "0", "1", or none
    QByteArray ifMatch;       // an ETag the resource must still have
    bool ifNoneMatch = false; // the resource must not exist yet
};

// What came back: an HTTP status, or no answer at all (status 0) and why.
struct DavAnswer {
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QByteArray location; // of a redirection
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;   // of a connection that failed; never holds the request's headers
    bool timedOut = false;

    bool Answered() const { return status != 0; }
    bool Succeeded() const { return status >= 200 && status < 300; }
};

// Entity tags as a server gives them: "x" is strong, W/"x" weak (a server
// that compresses its answers, or one behind such a proxy, gives weak ones).
bool IsWeakEtag(const QByteArray& etag);
// The weak comparison of two tags: the same opaque tag, weak or not. It tells
// whether a resource still holds what it held when the tag was given.
bool SameEtag(const QByteArray& a, const QByteArray& b);
// The tag to send in If-Match for a change of a resource listed with
// `listed`, of which this computer kept `kept` from its last change (empty:
// none). If-Match compares strongly, so a weak tag never matches and every
// change would be refused: `listed` when it is strong, `kept` when that is
// strong and the same tag (only the listing was weakened), and otherwise none,
// the change then sent without the condition right after the listing showed
// the resource as it was.
QByteArray IfMatchTag(const QByteArray& listed, const QByteArray& kept);

// The requests of one publish to one server, through QtNetwork: the login sent
// with every request (Basic, over HTTPS or to this computer only), TLS with the
// system's certificate checks, no redirection followed, every request given
// up after `timeoutMs` without progress. Needs a QCoreApplication.
class DavClient {
public:
    DavClient(QByteArray authorization, int timeoutMs);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    // Sends one request and waits for its answer.
    DavAnswer Send(const DavRequest& request);

    // Sends the requests, up to `parallel` at a time (each on a kept-alive
    // connection of its own), and gives each answer to `done` in the order
    // they come. `done` returning false sends no more of them; those under way
    // are still answered.
    void SendAll(const std::vector<DavRequest>& requests, int parallel,
                 const std::function<bool(std::size_t index, const DavAnswer&)>& done);

    // A request sent ahead of the moment its answer is needed: the server
    // works on it while this computer does something else. Dropped unused,
    // it is given up.
    class Ahead {
    public:
        Ahead() = default;
        Ahead(Ahead&& other) noexcept : reply_(std::exchange(other.reply_, nullptr)) {}
        Ahead& operator=(Ahead&& other) noexcept
        {
            std::swap(reply_, other.reply_);
            return *this;
        }
        ~Ahead();

    private:
        friend class DavClient;
        explicit Ahead(QNetworkReply* reply) : reply_(reply) {}
        QNetworkReply* reply_ = nullptr;
    };
    Ahead SendAhead(const DavRequest& request);
    // Waits for the answer of a request sent ahead (once).
    DavAnswer Receive(Ahead& ahead);

private:
    QNetworkReply* Start(const DavRequest& request);
    static DavAnswer AnswerOf(QNetworkReply* reply);

    QByteArray authorization_;
    int timeoutMs_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace plevo::caldav
