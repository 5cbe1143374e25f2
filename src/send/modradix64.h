#pragma once

#include <QString>

// Base64 (RFC 4648, section 4) of short texts such as account names and
// passwords. Every character is one byte of the system code page, so only
// single-byte characters can be encoded. Errors are shown in the common
// report naming the procedure alone, and the result is then "".

// Four alphabet characters per three bytes, "=" padding, no line breaks.
QString EncodeStr(const QString &text);

// Reads groups of four characters (an incomplete last group is ignored); a
// padding mark in the fourth position drops the last byte of the result, one
// in the third position one more.
QString DecodeStr(const QString &text);
