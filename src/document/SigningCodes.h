#pragma once
#include <QString>

// The result codes of signing and of the key check, and their messages. They share
// one code space with the submission results; the submission layer's table reuses these.
namespace SigningCodes {

constexpr int Ok = 0;
constexpr int KeyNotFound = 3; // the status text then carries the key serial
constexpr int XmlParseError = 7;
constexpr int OutputBufferTooSmall = 13;
constexpr int ProgramSide = -9; // the program could not reach the component

// The message of a signing or key-check code; empty for any other code.
QString text(int code);

// "Ошибка N: " + the code's message + extra, as the user sees it.
QString errorMessage(int code, const QString &extra);

} // namespace SigningCodes
