/*
 * Tests media_settings, a set of named text parameters with typed reads and writes. Helpers turn
 * each typed read into an optional, so a failed cast and an absent expectation can be compared.
 * The expected result comes from boost::lexical_cast, plus a retry that turns commas into dots for
 * doubles. The tests cover absent versus empty names, chaining of changing calls, byte-wise name
 * order in printing and iteration, independent copies, merging with apply_from, and the exact
 * reads and writes of sample texts and values.
 */
#include "core/media_settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

using quillmark::media_settings;
using quillmark::media_settings_ptr;

namespace {

// Renders through operator<<, whose form is {"name":"value";...} with the names in byte order.
std::string printed(const media_settings& settings) {
    std::ostringstream out;
    out << settings;
    return out.str();
}

template <class T>
boost::optional<T> lexical_or_none(const std::string& text) {
    try {
        // Any text the cast rejects becomes none, so a failed read and an expected failure compare
        // equal in same.
        return boost::lexical_cast<T>(text);
    } catch (const boost::bad_lexical_cast&) {
        return boost::none;
    }
}

// The oracle of a read: lexical_cast itself, plus the decimal-comma retry for doubles.
template <class T>
boost::optional<T> expected_read(const std::string& text) {
    return lexical_or_none<T>(text);
}

// The plain cast is tried first; only when it fails are all commas turned into dots, so "0,75"
// reads 0.75 and "1,5e3" reads 1500, while "1,5,5" becomes "1.5.5" and still fails.
template <>
boost::optional<double> expected_read<double>(const std::string& text) {
    if (auto value = lexical_or_none<double>(text))
        return value;
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    return lexical_or_none<double>(dotted);
}

// Turns a throwing get_param into an optional, so its outcome can be compared with expected_read.
template <class T>
boost::optional<T> typed_read(const media_settings& settings, const std::string& name) {
    try {
        return settings.get_param<T>(name);
    } catch (const boost::bad_lexical_cast&) {
        return boost::none;
    }
}

// get_param_or still throws on bad non-empty text, so only a cast failure becomes none here; a
// fallback that was used comes back as a value.
template <class T>
boost::optional<T> typed_read_or(const media_settings& settings, const std::string& name, T fallback) {
    try {
        return settings.get_param_or<T>(name, fallback);
    } catch (const boost::bad_lexical_cast&) {
        return boost::none;
    }
}

// Equal values; NaNs match NaNs of the same sign, and the sign of zero counts.
template <class T>
bool same(const boost::optional<T>& a, const boost::optional<T>& b) {
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

// Doubles need their own rule: signbit is compared first, so 0.0 and -0.0 differ and a NaN matches
// only a NaN of the same sign, which == alone cannot express.
template <>
bool same<double>(const boost::optional<double>& a, const boost::optional<double>& b) {
    if (!a || !b)
        return !a && !b;
    if (std::signbit(*a) != std::signbit(*b))
        return false;
    return std::isnan(*a) ? std::isnan(*b) : *a == *b;
}

template <class T>
void expect_reads_match_lexical_cast(const media_settings_ptr& settings, const std::string& text, T fallback) {
    EXPECT_TRUE(same(typed_read<T>(*settings, "p"), expected_read<T>(text)))
        << typeid(T).name() << " get_param of \"" << text << "\"";
    // An empty text takes the fallback; any other text must read as the cast would, so "abc" still
    // gives none rather than the fallback.
    const boost::optional<T> expected_or = text.empty() ? boost::optional<T>(fallback) : expected_read<T>(text);
    EXPECT_TRUE(same(typed_read_or<T>(*settings, "p", fallback), expected_or))
        << typeid(T).name() << " get_param_or of \"" << text << "\"";
}

}  // namespace

TEST(MediaSettings, AbsentAndEmptyAreDifferentStates) {
    media_settings_ptr settings = media_settings::create();
    // An absent name reads as an empty string, so only exist and get_param_optional tell it apart
    // from a stored empty value.
    EXPECT_EQ(settings->get_param("preset"), "");
    EXPECT_FALSE(settings->exist("preset"));
    EXPECT_FALSE(settings->get_param_optional("preset"));

    settings->set_param("preset", "");
    EXPECT_EQ(settings->get_param("preset"), "");
    EXPECT_TRUE(settings->exist("preset"));
    ASSERT_TRUE(settings->get_param_optional("preset"));
    EXPECT_EQ(*settings->get_param_optional("preset"), "");
}

TEST(MediaSettings, ChangingOperationsReturnTheSetItself) {
    media_settings_ptr settings = media_settings::create();
    media_settings_ptr chained =
        settings->set_param("preset", "mp3")->set_param<int>("audio-bitrate", 128000)->set_param("embed-cover", std::string("1"));
    EXPECT_EQ(chained, settings);
    // A null pointer and an empty set both leave the values alone and still return the same
    // pointer.
    EXPECT_EQ(settings->apply_from(media_settings_ptr()), settings);
    EXPECT_EQ(settings->apply_from(*media_settings::create()), settings);
    EXPECT_EQ(printed(*settings), R"({"audio-bitrate":"128000";"embed-cover":"1";"preset":"mp3"})");
}

TEST(MediaSettings, SetParamReplacesAndNamesStayUnique) {
    media_settings_ptr settings = media_settings::create();
    settings->set_param("gain", "1")->set_param("gain", "2");
    EXPECT_EQ(settings->get_param("gain"), "2");
    EXPECT_EQ(std::distance(settings->begin(), settings->end()), 1);
}

TEST(MediaSettings, PrintsInByteWiseNameOrder) {
    media_settings_ptr settings = media_settings::create();
    EXPECT_EQ(printed(*settings), "{}");

    settings->set_param("preset", "mp3")->set_param("audio-bitrate", "128000");
    EXPECT_EQ(printed(*settings), R"({"audio-bitrate":"128000";"preset":"mp3"})");

    media_settings_ptr mixed = media_settings::create();
    mixed->set_param("a", "lower")->set_param("Z", "upper")->set_param("q", "say \"hi\"")->set_param("e", "");
    // Byte order puts 'Z' before 'a', and quotes inside a value are printed as they are, without
    // escaping.
    EXPECT_EQ(printed(*mixed), R"({"Z":"upper";"a":"lower";"e":"";"q":"say "hi""})");
}

TEST(MediaSettings, IteratorWalksNameOrderAndCopiesAreIndependent) {
    media_settings_ptr settings = media_settings::create();
    settings->set_param("b", "2")->set_param("a", "1")->set_param("c", "3");

    std::vector<std::string> names;
    for (const auto& param : *settings)
        names.push_back(param.first + "=" + param.second);
    EXPECT_EQ(names, (std::vector<std::string>{"a=1", "b=2", "c=3"}));

    media_settings::const_iterator first = settings->begin();
    media_settings::const_iterator copy = first;
    ++copy;
    EXPECT_EQ(first->first, "a");
    EXPECT_EQ(copy->first, "b");

    // Post-increment returns the old position while moving the copy on to c.
    media_settings::const_iterator before = copy++;
    EXPECT_EQ(before->first, "b");
    EXPECT_EQ((*copy).second, "3");

    // Assigning one iterator and advancing another leaves the first where it was.
    copy = first;
    EXPECT_TRUE(copy == first);
    ++first;
    EXPECT_TRUE(copy != first);
    EXPECT_EQ(copy->first, "a");
    media_settings_ptr empty = media_settings::create();
    EXPECT_TRUE(empty->begin() == empty->end());
}

TEST(MediaSettings, CopiesShareNothingWithTheirSource) {
    media_settings_ptr source = media_settings::create();
    source->set_param("preset", "mp3")->set_param("gain", "0.5");

    // Creating from a null pointer gives an empty set rather than failing.
    media_settings_ptr from_null = media_settings::create(media_settings_ptr());
    EXPECT_EQ(printed(*from_null), "{}");

    // create from a pointer, duplicate and clone are each checked to copy the values, then changed
    // to show that the source is unaffected; the later change of gain in the source must not reach
    // them either.
    const media_settings_ptr copies[] = {media_settings::create(source), source->duplicate(), source->clone()};
    for (const media_settings_ptr& copy : copies) {
        ASSERT_NE(copy, source);
        EXPECT_EQ(printed(*copy), printed(*source));
        copy->set_param("preset", "ogg")->set_param("extra", "1");
    }
    EXPECT_EQ(printed(*source), R"({"gain":"0.5";"preset":"mp3"})");
    source->set_param("gain", "2");
    for (const media_settings_ptr& copy : copies)
        EXPECT_EQ(copy->get_param("gain"), "0.5");
}

TEST(MediaSettings, ApplyFromAddsAndOverwritesButKeepsOtherNames) {
    media_settings_ptr settings = media_settings::create();
    settings->set_param("keep", "k")->set_param("preset", "mp3");
    media_settings_ptr other = media_settings::create();
    other->set_param("preset", "ogg")->set_param("new", "n");

    settings->apply_from(other);
    EXPECT_EQ(printed(*settings), R"({"keep":"k";"new":"n";"preset":"ogg"})");
    EXPECT_EQ(printed(*other), R"({"new":"n";"preset":"ogg"})");

    // In a self-merge each name overwrites itself with its own value, so the printed form must
    // stay identical.
    settings->apply_from(*settings);
    EXPECT_EQ(printed(*settings), R"({"keep":"k";"new":"n";"preset":"ogg"})");
}

// The typed reads must agree with lexical_cast on every text, wrong ones included.
TEST(MediaSettings, TypedReadsFollowLexicalCast) {
    // The texts cover signs, spaces, hex- and octal-looking forms, exponents, decimal commas, NaN
    // and infinity spellings, and the edges of 32-bit int and unsigned around 2147483647 and
    // 4294967295.
    const char* const texts[] = {
        "", "0", "1", "00", "01", "+01", "-0", "-1", "+-1", "42", " 42", "42 ", "\t1", "12a", "0x10", "010", "1e3",
        "1E3", "1e", "1e+", "1-", "-", "+", ".", ".5", "5.", "1.0", "1.5.5", "0.1", "0.75", "0,75", "1,5e3", "1,5,5",
        "-0,5", "1e300", "1e400", "-1e400", "4.9e-324", "nan", "NAN", "-nan", "nan(1)", "inf", "-INF", "Infinity",
        "-infinity", "infinit", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
        "-4294967295", "-4294967296", "18446744073709551616", "true", "false", "yes", "2", "abc", "1 000",
    };
    media_settings_ptr settings = media_settings::create();
    for (const char* text : texts) {
        // One parameter p is rewritten for each text, and every read type is checked against it
        // before the next text.
        settings->set_param("p", text);
        expect_reads_match_lexical_cast<int>(settings, text, 7);
        expect_reads_match_lexical_cast<unsigned int>(settings, text, 7u);
        expect_reads_match_lexical_cast<double>(settings, text, 7.5);
        expect_reads_match_lexical_cast<bool>(settings, text, true);
        EXPECT_EQ(settings->get_param<std::string>("p"), text);
        // A string read returns the stored text unchanged, and its fallback applies only to the
        // empty text.
        EXPECT_EQ(settings->get_param_or<std::string>("p", "fallback"), *text ? text : "fallback");
    }
}

TEST(MediaSettings, TypedWritesFollowLexicalCast) {
    const int ints[] = {0, 1, -1, -5, 42, 360000, 128000, INT_MAX, INT_MIN};
    // The doubles include -0.0, the subnormal 4.9e-324, the largest double, both infinities and
    // NaNs of both signs, so the round trip must keep the sign and NaN-ness, which same checks.
    const double doubles[] = {0.0, -0.0, 0.5, 0.1, 0.75, 1.0 / 3, 1e3, 1e300, -1e-300, 4.9e-324, 123456789.125,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN()};
    media_settings_ptr settings = media_settings::create();
    for (int value : ints) {
        settings->set_param<int>("i", value);
        EXPECT_EQ(settings->get_param("i"), boost::lexical_cast<std::string>(value));
        EXPECT_EQ(settings->get_param<int>("i"), value);
    }
    for (double value : doubles) {
        // A value given to create<double> and to set_param<double> must print the same text as
        // lexical_cast, and reading it back must give the same double.
        EXPECT_EQ(media_settings::create<double>("d", value)->get_param("d"), boost::lexical_cast<std::string>(value));
        settings->set_param<double>("d", value);
        EXPECT_TRUE(same<double>(settings->get_param<double>("d"), value)) << settings->get_param("d");
    }
}

TEST(MediaSettings, TextFormsOfWrittenValues) {
    struct {
        double value;
        const char* text;
    } const double_cases[] = {
        {0.5, "0.5"},
        {0.1, "0.10000000000000001"},
        {1e300, "1.0000000000000001e+300"},
        {1000.0, "1000"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    // 0.1 prints with 17 significant digits, enough to read back the same double, while values
    // exact in fewer digits, such as 0.5 and 1000, print short.
    for (const auto& c : double_cases)
        EXPECT_EQ(media_settings::create<double>("gain", c.value)->get_param("gain"), c.text);

    media_settings_ptr settings = media_settings::create();
    EXPECT_EQ(settings->set_param<int>("n", -5)->get_param("n"), "-5");
    EXPECT_EQ(settings->set_param<int>("n", 360000)->get_param("n"), "360000");
    EXPECT_EQ(printed(*media_settings::create<double>("gain", 0.5)), R"({"gain":"0.5"})");
}

TEST(MediaSettings, DocumentedReads) {
    media_settings_ptr settings = media_settings::create();
    auto with = [&](const char* text) -> const media_settings& { return *settings->set_param("p", text); };

    // Expected results per type for the sample texts; none means the read throws.
    struct {
        const char* text;
        boost::optional<int> as_int;
        boost::optional<unsigned int> as_unsigned;
        boost::optional<bool> as_bool;
        boost::optional<double> as_double;
    } const cases[] = {
        {"42", 42, 42u, boost::none, 42.0},
        {"+01", 1, 1u, true, 1.0},
        {"-0", 0, 0u, false, -0.0},
        {"0", 0, 0u, false, 0.0},
        {"1", 1, 1u, true, 1.0},
        {"-1", -1, 4294967295u, boost::none, -1.0},
        {" 42", boost::none, boost::none, boost::none, boost::none},
        {"0x10", boost::none, boost::none, boost::none, boost::none},
        {"1e3", boost::none, boost::none, boost::none, 1000.0},
        {"2147483648", boost::none, 2147483648u, boost::none, 2147483648.0},
        {"-2147483648", INT_MIN, 2147483648u, boost::none, -2147483648.0},
        {"4294967296", boost::none, boost::none, boost::none, 4294967296.0},
        {"0.75", boost::none, boost::none, boost::none, 0.75},
        {"0,75", boost::none, boost::none, boost::none, 0.75},
        {"1,5e3", boost::none, boost::none, boost::none, 1500.0},
        {"-INF", boost::none, boost::none, boost::none, -std::numeric_limits<double>::infinity()},
        {"1e", boost::none, boost::none, boost::none, boost::none},
        {"true", boost::none, boost::none, boost::none, boost::none},
        {"abc", boost::none, boost::none, boost::none, boost::none},
    };
    // Notable rows: "-1" read as unsigned wraps to 4294967295, that is 2^32 - 1, and "-2147483648"
    // to 2147483648; bool accepts "+01" and "-0" but rejects "42", "-1" and "true"; and "1e3"
    // reads as a double but not as an int.
    for (const auto& c : cases) {
        const media_settings& s = with(c.text);
        EXPECT_TRUE(same(typed_read<int>(s, "p"), c.as_int)) << c.text;
        EXPECT_TRUE(same(typed_read<unsigned int>(s, "p"), c.as_unsigned)) << c.text;
        // bool is read through get_param_or with fallback false; no text here is empty, so it
        // behaves like a plain read.
        EXPECT_TRUE(same(typed_read_or<bool>(s, "p", false), c.as_bool)) << c.text;
        EXPECT_TRUE(same(typed_read<double>(s, "p"), c.as_double)) << c.text;
    }
    EXPECT_TRUE(std::isnan(with("nan").get_param<double>("p")));
}

TEST(MediaSettings, GetParamOrFallsBackOnlyForAbsentOrEmpty) {
    media_settings_ptr settings = media_settings::create();
    EXPECT_EQ(settings->get_param_or<int>("n", 7), 7);
    EXPECT_EQ(settings->set_param("n", "")->get_param_or<int>("n", 7), 7);
    EXPECT_EQ(settings->set_param("n", "42")->get_param_or<int>("n", 7), 42);
    // A non-empty text that does not cast throws instead of falling back, and a leading space
    // counts as bad text.
    EXPECT_THROW(settings->set_param("n", "abc")->get_param_or<int>("n", 7), boost::bad_lexical_cast);
    EXPECT_THROW(settings->set_param("n", " 42")->get_param_or<int>("n", 7), boost::bad_lexical_cast);

    EXPECT_TRUE(settings->get_param_or<bool>("absent", true));
    EXPECT_EQ(settings->get_param_or<std::string>("absent", "dflt"), "dflt");
}

TEST(MediaSettings, FailedReadNamesSourceAndTargetTypes) {
    media_settings_ptr settings = media_settings::create();
    try {
        // An absent name reads as the empty string, so the failed cast reports std::string as its
        // source type.
        settings->get_param<int>("absent");
        FAIL() << "an absent name must not read as an int";
    } catch (const boost::bad_lexical_cast& e) {
        EXPECT_EQ(e.source_type(), typeid(std::string));
        EXPECT_EQ(e.target_type(), typeid(int));
    }
    try {
        settings->set_param("d", "1,5,5")->get_param<double>("d");
        FAIL() << "1,5,5 must not read as a double";
    } catch (const boost::bad_lexical_cast& e) {
        EXPECT_EQ(e.source_type(), typeid(std::string));
        EXPECT_EQ(e.target_type(), typeid(double));
    }
    EXPECT_THROW(settings->get_param<unsigned int>("absent"), boost::bad_lexical_cast);
    EXPECT_THROW(settings->get_param<double>("absent"), boost::bad_lexical_cast);
    // Only the string read of an absent name succeeds, giving the empty text.
    EXPECT_EQ(settings->get_param<std::string>("absent"), "");
}
