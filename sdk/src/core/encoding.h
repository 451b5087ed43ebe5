#pragma once
// Conversions between UTF-8, wide strings and UTF-16.
//
// wchar_t is 32 bits here, so a std::wstring holds one code point per element;
// the functions whose names say "utf16" take or give such wide strings. Only
// the experimental ones use real UTF-16 code units.

#include <string>

namespace quillmark {

// UTF-8 -> wide; invalid or incomplete sequences are dropped, the rest kept.
std::wstring utf8_to_wstring(const std::string& text);
std::wstring utf8_to_utf16_2(const std::string& text);

// Wide -> UTF-8; elements above 0x10FFFF and surrogates are dropped.
std::string wstring_to_utf8(const std::wstring& text);
std::string utf16_to_utf8_2(const std::wstring& text);

// Strict forms: any failure gives the empty string for the whole text.
std::string utf16_to_utf8(const std::wstring& text);
std::wstring utf8_to_utf16(const std::string& text);

// The text unchanged: UTF-8 is the narrow encoding of this platform.
std::string utf8_to_ansi(const std::string& text);
// The environment's multibyte encoding -> UTF-8; the empty string on failure.
std::string ansi_to_utf8(const std::string& text);

namespace experimental {
std::u16string utf8_to_utf16(const std::string& text);
std::string utf16_to_utf8(const std::u16string& text);
std::wstring utf8_to_wstring(const std::string& text);
std::string wstring_to_utf8(const std::wstring& text);
}  // namespace experimental

}  // namespace quillmark
