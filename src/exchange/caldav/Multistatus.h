#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace plevo::caldav {

// One <response> of a WebDAV multistatus answer, with the properties the
// server found (those under a propstat of status 200).
struct DavResource {
    QString href;              // as the server wrote it
    int status = 200;          // of the response itself, when it gives one
    QByteArray etag;           // getetag
    bool collection = false;   // resourcetype holds DAV:collection
    bool calendar = false;     // resourcetype holds CALDAV:calendar
    QByteArray calendarData;   // calendar-data, UTF-8
    // What changes whenever anything in a collection changes: kGetCtag and
    // the calendar server's getctag, else kSyncToken and DAV:sync-token;
    // empty when the server gives neither.
    QByteArray collectionTag;
};
inline constexpr const char* kGetCtag = "getctag:";
inline constexpr const char* kSyncToken = "sync-token:";

// The responses of a 207 Multi-Status body, read by QXmlStreamReader with its
// namespaces; nothing when the body is no such XML.
std::optional<std::vector<DavResource>> ReadMultistatus(const QByteArray& body);

// The status code of an HTTP status line, "HTTP/1.1 404 Not Found": 404; 0 when there is none.
int StatusOfLine(const QString& line);

} // namespace plevo::caldav
