/*
 * Checks two helpers for titles. trim shortens a title for display and collapses its white space.
 * legalPathForTitle turns a title into a usable file name by prefixing reserved device names with
 * an underscore and replacing forbidden characters one for one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/title.h"

using namespace quillmark;

TEST(Title, TrimShortensForDisplay)
{
    // `\v` and `\f` count as white space: the run "\v\f" collapses to its first character, "\v".
    // Runs that start with a blank become a single blank.
    const struct {
        std::string text;
        std::size_t maxLength;
        std::string expected;
    } cases[] = {
        {"", 5, ""},
        {"abc", 0, ""},
        {"abcd", 4, "abcd"},
        {std::string(30, 'q'), 10, std::string(10, 'q') + " ... "},
        {"          x", 3, " "},  // only the first six characters are looked at
        {"  one \t\r\n two  ", 20, " one two "},
        {"a\v\fb", 5, "a\vb"},
        {"a\xC2\xA0\xA0" "b", 10, "a\xC2\xA0\xA0" "b"},  // bytes from 0x80 up are never white space
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, trim(c.text, c.maxLength)) << "\"" << c.text << "\", " << c.maxLength;
}

TEST(Title, LegalPathForTitleEscapesReservedNamesAndForbiddenCharacters)
{
    const struct {
        std::string title;
        std::string expected;
    } cases[] = {
        {"aux", "_aux"},
        {"Con", "_Con"},
        {"PRN", "_PRN"},
        {"nul", "_nul"},
        {"com", "_com"},
        {"LPT", "_LPT"},
        {"clock", "_clock"},
        {"AUX.mp3", "AUX.mp3"},
        {"COM1", "COM1"},
        {"con.txt", "con.txt"},
        {"a/b:c", "a_b_c"},
        {"What?", "What_"},
        {"\\/:?\"<>|", "________"},
        {"<CON>", "_CON_"},
        {"star * . ", "star * . "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, legalPathForTitle(c.title)) << c.title;
}
