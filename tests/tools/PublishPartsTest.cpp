// The parts of publish that need no server: the address check, the state kept
// between publishes, the reading of WebDAV answers, the password file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "exchange/caldav/DavClient.h"
#include "exchange/caldav/Multistatus.h"
#include "exchange/caldav/Password.h"
#include "exchange/caldav/PublishState.h"
#include "exchange/caldav/Publisher.h"

namespace plevo::caldav {
namespace {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plevo-publish-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& bytes, mode_t mode = 0600)
    {
        const std::string path = dir + name;
        std::ofstream(path, std::ios::binary) << bytes;
        ::chmod(path.c_str(), mode);
        return path;
    }

    std::string dir;
};

TEST(PublishAddress, HttpsAnywhereAndHttpOnlyToThisComputer)
{
    struct Case {
        const char* typed;
        const char* url;   // nullptr: refused
        const char* error; // a part of the reason
    };
    const Case cases[] = {
        {"https://dav.example.org/cal/home", "https://dav.example.org/cal/home/", nullptr},
        {"https://dav.example.org/remote.php/dav/calendars/anna/plevo/",
         "https://dav.example.org/remote.php/dav/calendars/anna/plevo/", nullptr},
        {"http://127.0.0.1:5232/anna/plevo/", "http://127.0.0.1:5232/anna/plevo/", nullptr},
        {"http://127.0.0.2/a/", "http://127.0.0.2/a/", nullptr},
        {"http://[::1]:5232/a", "http://[::1]:5232/a/", nullptr},
        {"http://LocalHost/a/", "http://localhost/a/", nullptr},
        {"http://dav.example.org/cal/", nullptr, "только к этому компьютеру"},
        {"http://192.168.1.5/cal/", nullptr, "только к этому компьютеру"},
        {"http://127.0.0.1.example.org/cal/", nullptr, "только к этому компьютеру"},
        {"https://anna:secret@dav.example.org/cal/", nullptr, "не пишут имя и пароль"},
        {"https://dav.example.org/cal/?x=1", nullptr, "не бывает ? и #"},
        {"ftp://dav.example.org/cal/", nullptr, "неверный адрес"},
        {"dav.example.org/cal/", nullptr, "неверный адрес"},
        {"https:///cal/", nullptr, "неверный адрес"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<std::string> url = CheckAddress(c.typed, error);
        if (c.url == nullptr) {
            EXPECT_FALSE(url) << c.typed;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.typed << ": " << error;
        } else {
            EXPECT_EQ(url.value_or("(refused: " + error + ")"), c.url) << c.typed;
        }
    }
}

using PublishStateFile = TempFolder;

TEST_F(PublishStateFile, RoundTripsPerAddressAndReadsDamageAsEmpty)
{
    const std::string url = "https://dav.example.org/cal/";
    const std::string path = PublishStatePath(dir, url);
    EXPECT_NE(path, PublishStatePath(dir, url + "other/"));

    PublishState state;
    ASSERT_TRUE(ReadPublishState(path, url, state).ok()) << "none yet is an empty state";
    EXPECT_TRUE(state.entries.empty());

    state.entries["a@plevo"] = {"hash-a", "\"etag with \\\" quote\"", false};
    state.entries["b@plevo"] = {"hash-b", "", true};
    state.entries["c@plevo"] = {"hash-c", "bad\tetag", false};
    ASSERT_TRUE(WritePublishState(path, state).ok()) << "the folder is made";
    PublishState read;
    ASSERT_TRUE(ReadPublishState(path, url, read).ok());
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries["a@plevo"].etag, "\"etag with \\\" quote\"");
    EXPECT_TRUE(read.entries["b@plevo"].pending);
    EXPECT_EQ(read.entries["c@plevo"].etag, "") << "an ETag that would break the line is forgotten";
    EXPECT_EQ(read.collectionTag, "") << "none was kept";

    state.collectionTag = "sync-token:http://radicale.org/ns/sync/5e1f";
    ASSERT_TRUE(WritePublishState(path, state).ok());
    ASSERT_TRUE(ReadPublishState(path, url, read).ok());
    EXPECT_EQ(read.collectionTag, state.collectionTag);
    EXPECT_EQ(read.entries.size(), 3u) << "the tag's line is no entry";

    // Another address's state, and a damaged one, say nothing is known.
    ASSERT_TRUE(ReadPublishState(path, url + "other/", read).ok());
    EXPECT_TRUE(read.entries.empty());
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 3);
    ASSERT_TRUE(ReadPublishState(path, url, read).ok());
    EXPECT_TRUE(read.entries.empty()) << "a cut line";

    // A folder where the file should be: an error, not an empty state.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(ReadPublishState(path, url, read).ok());
    EXPECT_FALSE(WritePublishState(path, state).ok());
}

TEST(PublishMultistatus, ReadsNamespacesNotPrefixesAndOnlyFoundProperties)
{
    const QByteArray body = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav" xmlns:x="urn:example:other">
  <response><href>/anna/plevo/</href>
    <propstat><prop><resourcetype><collection/><C:calendar/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>
  </response>
  <D:response xmlns:D="DAV:"><D:href>/anna/plevo/a%40plevo.ics</D:href>
    <D:propstat><D:prop><D:getetag> "e1" </D:getetag><C:calendar-data>BEGIN:VCALENDAR&#13;
END:VCALENDAR</C:calendar-data></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
    <D:propstat><D:prop><D:resourcetype><x:calendar/></D:resourcetype></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat>
  </D:response>
  <response><href>/anna/plevo/gone.ics</href><status>HTTP/1.1 404 Not Found</status></response>
  <response><href>/anna/plevo/other</href>
    <propstat><prop><getetag>"wrong"</getetag></prop><status>HTTP/1.1 403 Forbidden</status></propstat>
  </response>
</multistatus>)";
    const auto read = ReadMultistatus(body);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 4u);
    EXPECT_TRUE((*read)[0].collection && (*read)[0].calendar);
    EXPECT_EQ((*read)[1].href, "/anna/plevo/a%40plevo.ics");
    EXPECT_EQ((*read)[1].etag, "\"e1\"");
    EXPECT_EQ((*read)[1].calendarData, "BEGIN:VCALENDAR\r\nEND:VCALENDAR");
    EXPECT_FALSE((*read)[1].calendar) << "another namespace's element, under a 404";
    EXPECT_EQ((*read)[2].status, 404);
    EXPECT_TRUE((*read)[3].etag.isEmpty());

    EXPECT_FALSE(ReadMultistatus("<html><body>Login</body></html>"));
    EXPECT_FALSE(ReadMultistatus("<multistatus xmlns=\"DAV:\"><response>"));
    EXPECT_FALSE(ReadMultistatus("<multistatus>no namespace</multistatus>"));
}

// The collection's tag: a sync-token wins over a getctag in either order; a
// resource's empty or refused tag is no tag.
TEST(PublishMultistatus, ReadsTheCollectionsTag)
{
    const QByteArray body = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:" xmlns:CS="http://calendarserver.org/ns/">
  <response><href>/anna/plevo/</href>
    <propstat><prop><CS:getctag>"c7"</CS:getctag><sync-token> http://server/sync/12 </sync-token></prop><status>HTTP/1.1 200 OK</status></propstat>
  </response>
  <response><href>/anna/other/</href>
    <propstat><prop><sync-token>http://server/sync/13</sync-token></prop><status>HTTP/1.1 200 OK</status></propstat>
    <propstat><prop><CS:getctag/></prop><status>HTTP/1.1 404 Not Found</status></propstat>
  </response>
  <response><href>/anna/plevo/a.ics</href>
    <propstat><prop><getetag>"e1"</getetag><sync-token/></prop><status>HTTP/1.1 200 OK</status></propstat>
    <propstat><prop><CS:getctag>"no"</CS:getctag></prop><status>HTTP/1.1 404 Not Found</status></propstat>
  </response>
</multistatus>)";
    const auto read = ReadMultistatus(body);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].collectionTag, "getctag:\"c7\"");
    EXPECT_EQ((*read)[1].collectionTag, "sync-token:http://server/sync/13");
    EXPECT_TRUE((*read)[2].collectionTag.isEmpty());
}

// Weak tags (W/"x") are compared weakly to tell whether a resource changed,
// and never sent in If-Match, which compares strongly: a weak tag there would
// have every change refused.
TEST(PublishEtags, WeakTagsAreComparedWeaklyAndNeverSentInIfMatch)
{
    EXPECT_TRUE(IsWeakEtag("W/\"x\""));
    EXPECT_TRUE(IsWeakEtag(" W/\"x\""));
    EXPECT_FALSE(IsWeakEtag("\"W/x\""));
    EXPECT_FALSE(IsWeakEtag(""));

    const struct {
        QByteArray a, b;
        bool same;
    } comparisons[] = {
        {"\"x\"", "\"x\"", true},   {"W/\"x\"", "\"x\"", true},   {"\"x\"", "W/\"x\"", true},
        {"W/\"x\"", "W/\"x\"", true}, {"W/\"x\"", "W/\"y\"", false}, {"\"x\"", "\"X\"", false},
        {"\"x\"", "", false},
    };
    for (const auto& c : comparisons)
        EXPECT_EQ(SameEtag(c.a, c.b), c.same) << c.a.toStdString() << " " << c.b.toStdString();

    const struct {
        QByteArray listed, kept, sent;
    } conditions[] = {
        {"\"x\"", "\"x\"", "\"x\""},    // strong: as received
        {"\"x\"", "", "\"x\""},
        {"\"y\"", "\"x\"", "\"y\""},    // --force: what the server has now
        {"W/\"x\"", "\"x\"", "\"x\""},  // only the listing weakened: the strong tag kept
        {"W/\"x\"", "W/\"x\"", ""},   // weak both: no condition
        {"W/\"x\"", "\"y\"", ""},     // weak, and another tag kept: no condition
        {"W/\"x\"", "", ""},
        {"", "\"x\"", "\"x\""},
        {"", "", ""},
    };
    for (const auto& c : conditions)
        EXPECT_EQ(IfMatchTag(c.listed, c.kept), c.sent) << c.listed.toStdString() << " " << c.kept.toStdString();
}

using PublishPasswordFile = TempFolder;

TEST_F(PublishPasswordFile, FirstLineOfAFileOnlyItsOwnerReads)
{
    EXPECT_EQ(ReadPasswordFile(Write("ok", "секрет с пробелом\r\nвторая строка")).password, "секрет с пробелом");
    EXPECT_EQ(ReadPasswordFile(Write("bare", "secret")).password, "secret");
    for (const mode_t open : {0640, 0604, 0644}) {
        const PasswordLookup lookup = ReadPasswordFile(Write("open", "secret\n", open));
        EXPECT_FALSE(lookup.password) << std::oct << open;
        EXPECT_NE(lookup.error.find("могут читать другие"), std::string::npos) << lookup.error;
        EXPECT_EQ(lookup.error.find("secret"), std::string::npos) << "the password is never said";
    }
    EXPECT_NE(ReadPasswordFile(Write("empty", "\n")).error.find("нет пароля"), std::string::npos);
    EXPECT_NE(ReadPasswordFile(dir + "missing").error.find("не удалось открыть"), std::string::npos);
    EXPECT_NE(ReadPasswordFile(dir).error.find("не обычный файл"), std::string::npos);
    EXPECT_NE(ReadPasswordFile(Write("long", std::string(5000, 'x'))).error.find("слишком длинный"),
              std::string::npos);
}

} // namespace
} // namespace plevo::caldav
