#pragma once
#include <exception>
#include <string>

#include "rtl/System.h"

namespace rtl {

// Base of the program's exceptions; the message is CP1251 text.
class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

// The run time's input/output error: a code and the classic message for it.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);
  int ErrorCode;
};

// "File not found" for 2 and so on; "I/O error %d" for codes without a wording of their own.
AnsiString InOutErrorMessage(int code);

}  // namespace rtl
