/*
 * Sends WebDAV requests through QtNetwork and turns finished replies into plain DavAnswer values,
 * and picks the tag for a conditional change. Start builds and launches a request, AnswerOf reads
 * a reply once it has finished, and the sending methods differ only in how they wait between the
 * two. Send is SendAll with a single request; SendAhead and Receive split the same work into two
 * calls. Waiting runs a nested event loop, so other events of the thread are delivered meanwhile.
 */
#include "exchange/caldav/DavClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkRequest>

namespace plevo::caldav {

namespace {

// W/"a1" gives "a1" with its quotes kept, so the result can be compared with a strong tag as it
// stands.
QByteArray OpaqueTag(const QByteArray& etag)
{
    const QByteArray tag = etag.trimmed();
    return tag.startsWith("W/") ? tag.mid(2) : tag;
}

} // namespace

bool IsWeakEtag(const QByteArray& etag)
{
    return etag.trimmed().startsWith("W/");
}

// Two empty tags count as the same, so a caller to whom "no tag" matters tests for that first.
bool SameEtag(const QByteArray& a, const QByteArray& b)
{
    return OpaqueTag(a) == OpaqueTag(b);
}

QByteArray IfMatchTag(const QByteArray& listed, const QByteArray& kept)
{
    if (!listed.isEmpty() && !IsWeakEtag(listed))
        return listed;
    // With W/"a" listed and "a" kept, the answer is "a"; with W/"b" listed the resource has
    // changed since and nothing is returned. When the listing gave no tag, a strong kept one is
    // used without comparison.
    if (!kept.isEmpty() && !IsWeakEtag(kept) && (listed.isEmpty() || SameEtag(listed, kept)))
        return kept;
    return {};
}

DavClient::DavClient(QByteArray authorization, int timeoutMs)
    : authorization_(std::move(authorization)), timeoutMs_(timeoutMs),
      network_(std::make_unique<QNetworkAccessManager>())
{
    // No cookies, no cache, no proxy guessing beyond the system's: every answer comes from the server.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// Replies are children of the network manager and go with it, so an Ahead must be received or
// dropped before its client is destroyed.
DavClient::~DavClient() = default;

QNetworkReply* DavClient::Start(const DavRequest& request)
{
    QNetworkRequest http(request.url);
    http.setTransferTimeout(timeoutMs_);
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // HTTP/2 would put every request on one connection, which the servers
    // this talks to serve one request at a time.
    http.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Sent as given: the value must already hold the scheme word as well as the credentials.
    if (!authorization_.isEmpty())
        http.setRawHeader("Authorization", authorization_);
    if (!request.contentType.isEmpty())
        http.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    if (!request.depth.isEmpty())
        http.setRawHeader("Depth", request.depth);
    if (!request.ifMatch.isEmpty())
        http.setRawHeader("If-Match", request.ifMatch);
    if (request.ifNoneMatch)
        http.setRawHeader("If-None-Match", "*");
    return network_->sendCustomRequest(http, request.method, request.body);
}

DavAnswer DavClient::AnswerOf(QNetworkReply* reply)
{
    DavAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The attribute is missing when no HTTP answer came, which leaves the status at 0. A 404 does
    // count as answered: `error` is set for it, but `errorText` stays empty.
    if (status.isValid())
        answer.status = status.toInt();
    answer.body = reply->readAll();
    answer.etag = reply->rawHeader("ETag");
    answer.location = reply->rawHeader("Location");
    answer.error = reply->error();
    if (!answer.Answered()) {
        answer.errorText = reply->errorString();
        // Nothing here aborts a request but the transfer time-out.
        answer.timedOut = answer.error == QNetworkReply::OperationCanceledError ||
                          answer.error == QNetworkReply::TimeoutError;
    }
    return answer;
}

// After a move or a Receive the pointer is null and nothing is aborted here.
DavClient::Ahead::~Ahead()
{
    if (reply_ != nullptr) {
        reply_->abort();
        reply_->deleteLater();
    }
}

DavClient::Ahead DavClient::SendAhead(const DavRequest& request)
{
    QNetworkReply* reply = Start(request);
    // A reply begins its work from the event loop: that first step is taken
    // now, and the request then goes out from QtNetwork's own thread while
    // this one does something else.
    QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    return Ahead(reply);
}

DavAnswer DavClient::Receive(Ahead& ahead)
{
    // Taking the pointer out keeps the destructor of `ahead` from aborting this reply, and makes a
    // second call return an empty answer with status 0.
    QNetworkReply* const reply = std::exchange(ahead.reply_, nullptr);
    if (reply == nullptr)
        return {};
    // The reply may have finished while another event loop ran; its signal is then past, and
    // waiting for it would never end.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    DavAnswer answer = AnswerOf(reply);
    reply->deleteLater();
    return answer;
}

DavAnswer DavClient::Send(const DavRequest& request)
{
    DavAnswer answer;
    SendAll({request}, 1, [&answer](std::size_t, const DavAnswer& a) {
        answer = a;
        return true;
    });
    return answer;
}

// With three requests and `parallel` 2, requests 0 and 1 start at once and 2 starts when either
// has been answered. `parallel` must be at least 1, else nothing is sent and `done` is never
// called.
void DavClient::SendAll(const std::vector<DavRequest>& requests, int parallel,
                        const std::function<bool(std::size_t, const DavAnswer&)>& done)
{
    QEventLoop loop;
    std::size_t next = 0;
    int running = 0;
    bool stopped = false;
    std::function<void()> startNext = [&] {
        while (!stopped && running < parallel && next < requests.size()) {
            const std::size_t index = next++;
            QNetworkReply* reply = Start(requests[index]);
            ++running;
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, index] {
                // The order matters: the slot is freed and `done` heard before startNext decides
                // whether to fill it, and only then can `running` at 0 mean that the work is over.
                --running;
                if (!done(index, AnswerOf(reply)))
                    stopped = true;
                reply->deleteLater();
                startNext();
                if (running == 0)
                    loop.quit();
            });
        }
    };
    startNext();
    // With no requests nothing would ever quit the loop, so it is not entered.
    if (running > 0)
        loop.exec();
}

} // namespace plevo::caldav
