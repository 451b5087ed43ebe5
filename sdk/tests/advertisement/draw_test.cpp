// The weighted draw of an ad: the generator against the C library's rand48,
// and the shares of the rotations over many draws from a fixed seed.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "advertisement/detail/application.h"
#include "advertisement/detail/context.h"
#include "advertisement/detail/generate_prob.h"
#include "advertisement/detail/rand48.h"

namespace {

using namespace quillmark::advertisement::details;

std::shared_ptr<context> contextOf(const std::string& id, const std::vector<std::uint32_t>& rates,
                                   std::uint32_t seed = 1) {
    auto result = std::make_shared<context>(seed);
    result->id = id;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        auto item = std::make_shared<rotation>();
        item->id = id + std::to_string(i);
        item->rate = rates[i];
        result->rotations.push_back(item);
    }
    return result;
}

// srand48/lrand48 of the C library are the oracle: same seed, same sequence.
TEST(Draw, GeneratorFollowsTheCLibrary) {
    for (std::uint32_t seed : {0u, 1u, 1765000000u, 0xFFFFFFFFu}) {
        rand48 generator(seed);
        srand48(static_cast<long>(seed));
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(static_cast<long>(generator()), lrand48()) << "seed " << seed << " draw " << i;
    }
}

TEST(Draw, UniformScalesTheNextOutput) {
    rand48 generator(42);
    srand48(42);
    for (double limit : {1.0, 0.25, 7.5, 1e9}) {
        const double value = generator.uniform(limit);
        EXPECT_DOUBLE_EQ(value, static_cast<double>(lrand48()) / 2147483648.0 * limit);
        EXPECT_LT(value, limit);
    }
}

TEST(Draw, RatesWeighTheChoice) {
    const auto weighted = contextOf("w", {3, 1}, 20261212);
    int first = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i)
        first += weighted->generate_ad()->id == "w0";
    // Deterministic for the seed; the band is what three in four allows.
    EXPECT_GT(first, 2850);
    EXPECT_LT(first, 3150);
}

TEST(Draw, NoAdWithoutWeight) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> rates;
    };
    const Case cases[] = {
        {"no_rotations", {}},
        {"all_zero", {0, 0}},
        {"total_wraps_to_zero", {0xFFFFFFFFu, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contextOf("c", c.rates)->generate_ad(), nullptr) << c.name;

    rand48 generator(1);
    EXPECT_EQ(generate_prob(generator, {}), -1);
    EXPECT_EQ(generate_prob(generator, {0.0, 0.0}), -1);
}

// A zero rate between weighted ones is never drawn; the first one only on an exact 0.
TEST(Draw, ZeroRateIsSkipped) {
    const auto skipped = contextOf("z", {2, 0, 2}, 7);
    for (int i = 0; i < 500; ++i)
        ASSERT_NE(skipped->generate_ad()->id, "z1");
}

TEST(Draw, CopiesTheRotation) {
    const auto source = contextOf("c", {1});
    source->rotations[0]->url = "http://x/";
    const auto drawn = source->generate_ad();
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn, source->rotations[0]);
    EXPECT_EQ(drawn->url, "http://x/");
}

TEST(Draw, FirstMatchingContextAnswers) {
    struct Case {
        const char* name;
        std::vector<const char*> ids;
        const char* key;
        int found;  // index in ids, -1 for none
    };
    const Case cases[] = {
        {"by_id", {"a", "b"}, "b", 1},
        {"unnamed_answers_all", {"a", "", "b"}, "b", 1},
        {"empty_key_finds_unnamed_only", {"a", ""}, "", 1},
        {"empty_key_without_unnamed", {"a"}, "", -1},
        {"second_of_same_id_unused", {"a", "a"}, "a", 0},
        {"unknown", {"a"}, "z", -1},
    };
    for (const Case& c : cases) {
        application app;
        for (const char* id : c.ids)
            app.contexts.push_back(contextOf(id, {1}));
        const auto found = app.find(c.key);
        EXPECT_EQ(found, c.found < 0 ? nullptr : app.contexts[static_cast<std::size_t>(c.found)]) << c.name;
    }
}

// Contexts seeded alike draw alike.
TEST(Draw, SameSeedSameSequence) {
    const auto one = contextOf("c", {1, 1, 1, 1}, 99);
    const auto two = contextOf("c", {1, 1, 1, 1}, 99);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(one->generate_ad()->id, two->generate_ad()->id);
}

}  // namespace
