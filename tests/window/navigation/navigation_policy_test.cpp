/*
 * Checks what becomes of an address the window is asked to open. navigation_target reads the
 * address or refuses it, and judge_navigation decides whether one that was read stays in the
 * window, goes to the browser or is refused. For an unreadable address a line is written to the
 * given stream, shortened as address_for_report shows and filtered by UnreadableAddressReports,
 * which remembers earlier reports and so has to be shared between calls. The last test pins the
 * addresses the shell builds for the application itself.
 */
#include "src/window/navigation/navigation_policy.h"
#include "src/shell/addresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace kestrona::window {
namespace {

// The application's own host, against which the verdicts are judged.
constexpr std::string_view host = "app.kestrona.test";

TEST(NavigationPolicy, Verdicts) {
    struct Case {
        const char* address;
        NavigationVerdict verdict;
    };
    // The parsed host must match as a whole. "sub.app.kestrona.test" ends with it and
    // "app.kestrona.test.evil.test" begins with it, and both go to the browser. Port, user name
    // and letter case make no difference. An address without a host stays; with a foreign host,
    // http and https go to the browser and the other schemes listed are refused.
    const Case cases[] = {
        {"https://app.kestrona.test/login?desktop=1", NavigationVerdict::stay},
        {"http://app.kestrona.test/any/path", NavigationVerdict::stay},
        {"https://app.kestrona.test:8443/", NavigationVerdict::stay},
        {"wss://app.kestrona.test/socket", NavigationVerdict::stay},
        {"HTTPS://APP.KESTRONA.TEST/Upper", NavigationVerdict::stay},
        {"https://user:pw@app.kestrona.test/", NavigationVerdict::stay},
        {"about:blank", NavigationVerdict::stay},
        {"data:text/html,<p>hi</p>", NavigationVerdict::stay},
        {"blob:https://app.kestrona.test/0d9e", NavigationVerdict::stay},
        {"https://other.example.test/page", NavigationVerdict::open_in_browser},
        {"http://other.example.test/", NavigationVerdict::open_in_browser},
        {"https://sub.app.kestrona.test/", NavigationVerdict::open_in_browser},
        {"https://app.kestrona.test.evil.test/", NavigationVerdict::open_in_browser},
        // An all-ASCII host is read as it is written: its "xn--" labels, valid Punycode or not.
        {"https://xn--zn7c.com/", NavigationVerdict::open_in_browser},
        {"http://a.b.c.XN--pokxncvks/", NavigationVerdict::open_in_browser},
        {"https://xn--1ug.app.kestrona.test/", NavigationVerdict::open_in_browser},
        {"mailto:someone@example.test", NavigationVerdict::stay},  // no host: stays in the window
        {"smb://fileserver/share", NavigationVerdict::refuse},
        {"file://fileserver/etc/passwd", NavigationVerdict::refuse},
        {"custom-app://launch/now", NavigationVerdict::refuse},
        {"ftp://other.example.test/", NavigationVerdict::refuse},
    };
    for (const auto& [address, verdict] : cases) {
        const auto parsed = url::parse(address);
        // ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(parsed.has_value()) << address;
        EXPECT_EQ(judge_navigation(*parsed, host), verdict) << address;
    }
}

// What a report line sink received so far.
class Sink {
public:
    // The temporary file is removed when it is closed. std::tmpfile may return null, which the
    // test checks before use; unique_ptr does not call its deleter for null, so fclose is not
    // reached then.
    Sink() : file_(std::tmpfile()) {}
    std::FILE* get() const { return file_.get(); }
    // Returns all that was written since the start, not just what is new. Reading up to the end
    // leaves the position there, so later reports are appended and the sink can be read between
    // calls.
    std::string text() const {
        std::fflush(file_.get());
        std::rewind(file_.get());
        std::string out;
        // c is an int so that EOF stays distinct from the byte 0xFF.
        for (int c; (c = std::fgetc(file_.get())) != EOF;) out.push_back(static_cast<char>(c));
        return out;
    }

private:
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_;
};

int count_lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(NavigationPolicy, RefusesAddressesTheParserCannotRead) {
    // One object serves all the calls below, which is what lets a repeated address be noticed.
    UnreadableAddressReports reports;
    Sink sink;
    ASSERT_NE(sink.get(), nullptr);
    EXPECT_TRUE(navigation_target("https://app.kestrona.test/a?b", reports, sink.get()));
    EXPECT_EQ(sink.text(), "");

    // An "xn--" label in an all-ASCII host is kept as it is, so the address is read and no report
    // is made, even though the label decodes to one beginning with "xn--" again.
    EXPECT_TRUE(navigation_target("https://xn--xn---epa.example.test/p?code=secret", reports, sink.get()));
    EXPECT_EQ(sink.text(), "");

    // The same label in a host that is not all ASCII: UTS #46 validates it, and refuses it.
    const char* unreadable = "https://xn--xn---epa.b\xC3\xBC" "cher.test/p?code=secret#signed-in";
    EXPECT_FALSE(navigation_target(unreadable, reports, sink.get()));
    // The literal is split after \xBC because the "c" that follows is a hexadecimal digit and
    // would be read as part of the escape.
    EXPECT_FALSE(navigation_target("https://xn--xn---epa.b\xC3\xBC" "cher.test/p?code=other", reports, sink.get()));
    EXPECT_FALSE(navigation_target("not a URL", reports, sink.get()));
    EXPECT_FALSE(navigation_target(nullptr, reports, sink.get()));
    const std::string text = sink.text();
    // Four refusals make three lines: without query and fragment, the first two addresses are the
    // same text.
    EXPECT_EQ(count_lines(text), 3) << text;  // the second address differs only in its query
    EXPECT_NE(text.find("navigation refused, the address cannot be parsed (invalid international domain name"),
              std::string::npos) << text;
    EXPECT_NE(text.find("): https://xn--xn---epa.b%C3%BCcher.test/p\n"), std::string::npos) << text;
    EXPECT_NE(text.find("): not%20a%20URL\n"), std::string::npos) << text;
    // A null address is refused like an unreadable one and reported with a fixed text in its
    // place.
    EXPECT_NE(text.find("): (no address)\n"), std::string::npos) << text;
    for (const char* secret : {"code=", "secret", "signed-in", "other"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST(NavigationPolicy, ReportedAddressesKeepSecretsOutAndStayOneLine) {
    const struct {
        std::string address;
        std::string shown;
    } cases[] = {
        {"https://user:pw@host.test/a?b#c", "https://host.test/a"},
        {"https://a@b@host.test:1/x@y", "https://host.test:1/x@y"},
        {"https://host.test#frag?not-query", "https://host.test"},
        {"mailto:someone@example.test?subject=x", "mailto:someone@example.test"},
        {"https://h.test/a b\n\x1B[2J", "https://h.test/a%20b%0A%1B[2J"},
        {"https://h.test/\xC3\xA4\x7F", "https://h.test/%C3%A4%7F"},
        {"https://h.test/" + std::string(300, 'x'), "https://h.test/" + std::string(185, 'x') + "..."},
    };
    for (const auto& [address, shown] : cases) EXPECT_EQ(address_for_report(address), shown) << address;
}

TEST(NavigationPolicy, ReportsStopAtTheirLimit) {
    // A limit of two reports, to reach the end quickly.
    UnreadableAddressReports reports(2);
    EXPECT_TRUE(reports.report("a:", "x"));
    EXPECT_TRUE(reports.report("b:", "x"));
    // A repeat yields nothing, even with the limit reached. The check for repeats has to come
    // first, or this call would already return the closing line.
    EXPECT_FALSE(reports.report("a:", "x"));
    // The first new address beyond the limit gets the closing line in place of its own report;
    // after that nothing is returned, for new and known addresses alike.
    const auto last = reports.report("c:", "x");
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, "kestrona: further navigations to unreadable addresses are refused without a report");
    EXPECT_FALSE(reports.report("d:", "x"));
    EXPECT_FALSE(reports.report("c:", "x"));
}

TEST(NavigationPolicy, AddressesSentToTheApplication) {
    EXPECT_EQ(shell::start_address_text(host), "https://app.kestrona.test/login?desktop=1&chrome=1&v=2.3.2");
    // The query is appended as it stands, and an empty one still leaves the "?". The path is the
    // one retry_address treats as the sign-in callback, so the two have to change together.
    EXPECT_EQ(shell::callback_address_text(host, "code=abc&state=xyz"),
              "https://app.kestrona.test/auth/callback?code=abc&state=xyz");
    EXPECT_EQ(shell::callback_address_text(host, ""), "https://app.kestrona.test/auth/callback?");
}

}  // namespace
}  // namespace kestrona::window
