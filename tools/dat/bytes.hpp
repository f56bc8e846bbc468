#pragma once
// Little-endian fields, whole files and code page 437 text for the archive tool.

#include "archive/format.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace mv::dat {

void PutU8(std::string& s, size_t at, int v);
void PutI16(std::string& s, size_t at, int v);
void PutI32(std::string& s, size_t at, int64_t v);
void AppendI16(std::string& s, int v);
void AppendI32(std::string& s, int64_t v);

// Reads inside bytes only; callers check the bounds first.
uint8_t GetU8(std::string_view bytes, size_t at);
int16_t GetI16(std::string_view bytes, size_t at);
int32_t GetI32(std::string_view bytes, size_t at);
// True when count bytes from position lie inside the bytes.
bool Inside(std::string_view bytes, int64_t position, int64_t count);

// Opens a regular file for reading, refusing folders, devices and pipes without waiting on them.
// Empty error on success; the error names what went wrong without the file name.
std::string OpenRegularFile(const std::string& path, std::FILE*& file, int64_t& size);
// The whole file, when it has at most room bytes; measured before anything is read.
std::string ReadWholeFile(const std::string& path, std::string& out,
                          int64_t room = format::kMostArchiveBytes);

// Bytes into a new file beside path, renamed over it: a link at path is replaced, never followed,
// and a failure leaves what was there. Empty on success, else what went wrong without the path.
std::string ReplaceFile(const std::string& path, std::string_view bytes);

// UTF-8 to code page 437; false with the offending character described in error. The graphic
// characters of the control bytes and the control characters themselves both give those bytes.
bool ToCp437(std::string_view utf8, std::string& out, std::string& error);
// Code page 437 to UTF-8 is Cp437ToUtf8: the bytes 0x01 to 0x1F and 0x7F become the graphic
// characters the font shows for them, so that texts keep every byte through an editor.

// Printable form of an archive name for messages and listings.
std::string Printable(std::string_view cp437);

} // namespace mv::dat
