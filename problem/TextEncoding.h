#pragma once

#include <string>
#include <string_view>

// Problem files are UTF-8 now, but older ones were written in Windows-1252.
// These helpers let the reader take either and hand UTF-8 to everyone else.

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Every byte read as Windows-1252. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same
// number, so no byte is lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// Appends bytes read as Windows-1252 to out, as UTF-8.
void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes);
// How many bytes that appends.
std::size_t Windows1252AsUtf8Length(std::string_view bytes);

// A file's text as UTF-8: kept as it is when it is valid UTF-8, otherwise
// read as Windows-1252.
std::string DecodeFileText(std::string_view bytes);

// Text that is valid UTF-8 already is returned unchanged; otherwise each
// malformed byte is read as Windows-1252, so the result is always valid.
std::string RepairUtf8(std::string_view text);

// Length in bytes of the UTF-8 character that starts text (1 for a stray
// byte, 0 for an empty text).
std::size_t FirstCharacterLength(std::string_view text);
