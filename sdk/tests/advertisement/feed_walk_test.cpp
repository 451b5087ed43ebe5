// The depth walk over small feeds: which contexts and rotations the running
// application gets, read back as one line per feed.

#include "advertisement/detail/feed_walk.h"

#include <sys/resource.h>

#include <chrono>
#include <sstream>
#include <string>

#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include "advertisement/detail/feed_bounds.h"

namespace {

using quillmark::advertisement::details::walk_feed;

// The running application the feed is matched against; cases give all five fields in order to
// change one.
struct Running {
    const char* appId = "conv";
    const char* os = "linux-64";
    const char* version = "3.0.1.936";
    const char* region = "GB";
    const char* locale = "en";
};

// "context{rotation:rate,...} ..." with url, text and banner where present.
std::string walk(const std::string& feed, const Running& running = {}) {
    std::istringstream in(feed);
    std::string line;
    for (const auto& context : walk_feed(in, running.appId, running.os, running.version, running.region,
                                         running.locale)) {
        line += (line.empty() ? "" : " ") + context->id + "{";
        for (const auto& rotation : context->rotations) {
            line += rotation->id + ":" + std::to_string(rotation->rate);
            for (const std::string* value : {&rotation->url, &rotation->text, &rotation->bannerUrl})
                line += value->empty() ? "" : "|" + *value;
            line += ",";
        }
        line += "}";
    }
    return line;
}

// One group and one entry around `contexts`.
std::string feedOf(const std::string& contexts) {
    // The tests that use this expect their contexts back for the default running application, so
    // this wrapper filters nothing out for it.
    return "<ads><group region='*'><app>" + contexts + "</app></group></ads>";
}

// `depth` elements, each inside the one before.
std::string nested(std::size_t depth, const std::string& open = "<a>", const std::string& close = "</a>") {
    std::string feed;
    for (std::size_t i = 0; i < depth; ++i)
        feed += open;
    // With an empty `close` the elements are left open.
    for (std::size_t i = 0; i < depth; ++i)
        feed += close;
    return feed;
}

// " a0='' a1='' ...": `count` attributes, each of its own name.
std::string attributeList(std::size_t count) {
    std::string list;
    // Distinct names keep the element well formed, so only the count of attributes can be refused.
    for (std::size_t i = 0; i < count; ++i)
        list += " a" + std::to_string(i) + "=''";
    return list;
}

// The document element with `attributes` attributes and `children` copies of
// `child`.
std::string crowdedFeed(std::size_t attributes, std::size_t children, const std::string& child) {
    std::string feed = "<ads" + attributeList(attributes) + ">";
    for (std::size_t i = 0; i < children; ++i)
        feed += child;
    return feed + "</ads>";
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is the peak resident size in kilobytes; being a peak it never falls, so a
    // difference gives growth.
    return usage.ru_maxrss;
}

// The rate text goes into the attribute unescaped.
std::string rotationRated(const std::string& rate) {
    return feedOf("<context id='c'><ad id='a' rate='" + rate + "'/></context>");
}

TEST(FeedWalk, FiltersGroupsAndEntries) {
    const std::string feed =
        "<ads>"
        "<group region='US, GB' locale='EN,de'>"
        "<app id='conv' min-version='3.0.0.0' max-version='x'><context id='regional'/></app>"
        "<app id='other'><context id='foreign-app'/></app>"
        "<app os='mac-64'><context id='foreign-os'/></app>"
        "<app os='linux-64' max-version='3.0.1.935'><context id='too-new'/></app>"
        "<app><context id='any-app'/></app>"
        "</group>"
        "<group region='de'><app><context id='german'/></app></group>"
        "<group region='gb' locale='fr'><app><context id='french'/></app></group>"
        "<group><app><context id='everywhere'/></app></group>"
        "</ads>";
    struct Case {
        const char* name;
        Running running;
        const char* contexts;
    };
    const Case cases[] = {
        {"british", {}, "regional{} any-app{} everywhere{}"},
        {"german", {"conv", "linux-64", "3.0.1.936", "de", "en"}, "german{} everywhere{}"},
        {"french_locale", {"conv", "linux-64", "3.0.1.936", "gb", "FR"}, "french{} everywhere{}"},
        {"unknown_region", {"conv", "linux-64", "3.0.1.936", "", ""},
         "regional{} any-app{} german{} french{} everywhere{}"},
        {"three_part_version", {"conv", "linux-64", "3.0.1", "us", "en"},
         "regional{} too-new{} any-app{} everywhere{}"},
        {"no_app_id_or_os", {"", "", "3.0.1.936", "us", "en"},
         "regional{} foreign-app{} foreign-os{} any-app{} everywhere{}"},
        {"old_version", {"conv", "linux-64", "2.9.0.0", "us", "en"}, "too-new{} any-app{} everywhere{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(feed, c.running), c.contexts) << c.name;
}

TEST(FeedWalk, ReadsRotations) {
    struct Case {
        const char* name;
        std::string feed;
        const char* contexts;
    };
    // The results show that only the first url is kept, that entities are decoded with spaces
    // kept, and that an ad without an id reads ":1". Element names are never read: depth alone
    // gives each element its role, so a comment in the place of a context or a rotation becomes an
    // empty one, while a comment before the document element is skipped.
    const Case cases[] = {
        {"values",
         feedOf("<context id='c'><ad id='a' rate='3'><url>http://x/a?b=1&amp;c=2</url><text> Hi &lt;3 </text>"
                "<bannerurl>https://x/a.png</bannerurl><url>http://x/second</url></ad>"
                "<ad rate='1'/></context>"),
         "c{a:3|http://x/a?b=1&c=2| Hi <3 |https://x/a.png,:1,}"},
        {"names_never_read", "<x><y><z><w id='c'><v id='a' rate='2'/></w></z></y></x>", "c{a:2,}"},
        {"comment_as_context", feedOf("<!-- soon --><context id='c'><ad id='a' rate='1'/></context>"),
         "{} c{a:1,}"},
        {"comment_as_rotation", feedOf("<context id='c'><!-- off --><ad id='a' rate='1'/></context>"),
         "c{:0,a:1,}"},
        {"top_level_comment", "<!-- feed --><ads><group><app><context id='c'/></app></group></ads>", "c{}"},
        {"deeper_nodes_ignored", feedOf("<context id='c'><ad id='a'><extra><url>http://x/</url></extra></ad></context>"),
         "c{a:0,}"},
        {"web_links_only",
         feedOf("<context id='c'><ad id='a' rate='1'><url>javascript:alert(1)</url><text>t</text>"
                "<bannerurl>file:///etc/passwd</bannerurl></ad>"
                "<ad id='b' rate='1'><url>HTTPS://x/</url><bannerurl>Http://x/b.png</bannerurl></ad></context>"),
         "c{a:1|t,b:1|HTTPS://x/|Http://x/b.png,}"},
        {"empty_feed", "", ""},
    };
    // A url or bannerurl is kept only with an http or https scheme, in any case, while the text
    // stays; an empty feed reads as no contexts, not a throw.
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.feed), c.contexts) << c.name;
}

TEST(FeedWalk, ConvertsRates) {
    struct Case {
        const char* rate;
        const char* contexts;
    };
    // Only digits with an optional sign count. A leading space, a trailing letter, a bare or
    // doubled sign, or a value past 4294967295 gives 0. Leading zeros are fine, and a minus wraps
    // modulo 2^32, so "-1" is 4294967295 and "-4294967295" is 1.
    const Case cases[] = {
        {"7", "c{a:7,}"},           {"+7", "c{a:7,}"},          {"", "c{a:0,}"},
        {" 7", "c{a:0,}"},          {"7x", "c{a:0,}"},          {"-1", "c{a:4294967295,}"},
        {"4294967295", "c{a:4294967295,}"}, {"4294967296", "c{a:0,}"}, {"-4294967295", "c{a:1,}"},
        {"0000000000000000000000000007", "c{a:7,}"}, {"--7", "c{a:0,}"}, {"+", "c{a:0,}"},
        {"99999999999999999999999999999999999999999999999999999999999999999999999999", "c{a:0,}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(rotationRated(c.rate)), c.contexts) << '"' << c.rate << '"';
}

TEST(FeedWalk, ThrowsOnMalformedXml) {
    // An unclosed element, an unquoted attribute value, an HTML page never closed and a stray "<"
    // each throw.
    for (const char* feed : {"<ads><group>", "<ads><a x=1/></ads>", "<html><body>Not Found</body>", "not xml at all <"}) {
        std::istringstream in(feed);
        EXPECT_THROW(walk_feed(in, "", "", "", "", ""), boost::property_tree::xml_parser_error) << feed;
    }
}

// What the network may send instead of a feed: refused with the reader's
// error, at once and without the memory a deep tree or an expansion would take.
TEST(FeedWalk, RefusesHostileFeeds) {
    using quillmark::advertisement::details::max_feed_bytes;
    using quillmark::advertisement::details::max_feed_depth;
    // One 50-byte entity referenced 20,000 times would expand to 1,000,000 bytes; the case expects
    // a refusal instead, as does an empty internal subset.
    std::string billionLaughs = "<!DOCTYPE ads [<!ENTITY a '" + std::string(50, 'a') + "'>]><ads>";
    for (int i = 0; i < 20000; ++i)
        billionLaughs += "&a;";
    billionLaughs += "</ads>";
    struct Case {
        const char* name;
        std::string feed;
    };
    // For "one level too deep", feedOf adds three levels, so nested(max_feed_depth - 2) makes
    // max_feed_depth + 1 levels in all. The other depth cases hide tag-like text in attribute
    // values, comments or CDATA, or never close their elements, and are refused all the same.
    const Case cases[] = {
        {"30,000 levels", nested(30000)},
        {"one level too deep", feedOf(nested(max_feed_depth - 2))},
        {"deep behind attributes holding markup", nested(30000, "<a x='/>' y=\"</a>\">")},
        {"deep inside a comment's neighbour", "<!-- <a> -->" + nested(30000, "<a><!--x-->")},
        {"deep after cdata", "<r><![CDATA[</r>]]>" + nested(30000) + "</r>"},
        {"deep, never closed", nested(30000, "<b>", "")},
        {"entity definitions", billionLaughs},
        {"empty internal subset", "<!DOCTYPE ads []><ads/>"},
        // Within the size bound, but several hundred megabytes as a tree.
        {"a million empty elements", crowdedFeed(0, 1000000, "<a/>")},
        {"391,000 attributes", crowdedFeed(391000, 0, "")},
        // The reader makes a node of each run of text, none of a reference.
        {"500,000 runs of text", crowdedFeed(0, 500000, "&a;x<!a>")},
        {"larger than the bound", "<ads>" + std::string(max_feed_bytes, ' ') + "</ads>"},
        {"truncated", feedOf("<context id='c'><ad id='a' rate='1'><url>http://x/</u")},
    };
    // Because ru_maxrss only rises, growth over all the cases must stay under 256 * 1024
    // kilobytes.
    const long before = peakKilobytes();
    for (const Case& c : cases) {
        std::istringstream in(c.feed);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(walk_feed(in, "", "", "", "", ""), boost::property_tree::xml_parser_error) << c.name;
        // A hang guard, not a speed goal: a refusal reads the text once, which
        // for 4 MiB takes about a second under ThreadSanitizer on a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << c.name;
    }
    EXPECT_LT(peakKilobytes() - before, 256 * 1024);
}

// Every kind of node counts towards the one bound, at which a feed still reads.
TEST(FeedWalk, BoundsTheNodes) {
    using quillmark::advertisement::details::max_feed_nodes;
    // Five nodes a copy: the text with its reference is one.
    const std::string everyKind = "<a/><!----><?p?><![CDATA[x]]>&a;x";
    // The document element is one node, so max_feed_nodes - 1 - 5 * copies attributes plus five
    // nodes a copy make exactly max_feed_nodes. Dividing by 6 keeps that attribute count from
    // going negative. An empty line means the feed was read without a throw.
    const std::size_t copies = max_feed_nodes / 6;
    EXPECT_EQ(walk(crowdedFeed(max_feed_nodes - 1 - 5 * copies, copies, everyKind)), "");
    struct Case {
        const char* name;
        std::string feed;
    };
    // Each case is one node over: the every-kind case has one more attribute, and each of the
    // others has the document element plus max_feed_nodes nodes of one kind.
    const Case oneTooMany[] = {
        {"every kind", crowdedFeed(max_feed_nodes - 5 * copies, copies, everyKind)},
        {"elements", crowdedFeed(0, max_feed_nodes, "<a/>")},
        {"attributes", crowdedFeed(max_feed_nodes, 0, "")},
        {"comments", crowdedFeed(0, max_feed_nodes, "<!---->")},
        {"processing instructions", crowdedFeed(0, max_feed_nodes, "<?p?>")},
        {"cdata sections", crowdedFeed(0, max_feed_nodes, "<![CDATA[x]]>")},
        {"runs of text", crowdedFeed(0, max_feed_nodes, "x<!a>")},
    };
    for (const Case& c : oneTooMany) {
        std::istringstream in(c.feed);
        EXPECT_THROW(walk_feed(in, "", "", "", "", ""), boost::property_tree::xml_parser_error) << c.name;
    }
}

// The bounds leave room for every feed the layout allows.
TEST(FeedWalk, ReadsFeedsWithinTheBounds) {
    using quillmark::advertisement::details::max_feed_depth;
    // feedOf's three levels, plus the context, the ad and nested(max_feed_depth - 5), make
    // max_feed_depth levels, the most that still reads.
    const std::string deepest = feedOf("<context id='c'><ad id='a' rate='2'>" + nested(max_feed_depth - 5) +
                                       "</ad></context>");
    EXPECT_EQ(walk(deepest), "c{a:2,}");
    // A DOCTYPE with only an external identifier and no internal subset is read.
    EXPECT_EQ(walk("<!DOCTYPE ads SYSTEM 'ads.dtd'>" + rotationRated("1")), "c{a:1,}");
    // A UTF-8 byte order mark before the XML declaration is accepted.
    EXPECT_EQ(walk("\xEF\xBB\xBF<?xml version='1.0'?>" + rotationRated("1")), "c{a:1,}");
}

}  // namespace
