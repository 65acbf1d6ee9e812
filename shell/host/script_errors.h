// The errors of the script domain and of the logic module's types, raised to the caller.
#pragma once

#include <stdexcept>
#include <string>

#include "shell/host/script_api.h"

namespace ScriptHost {

// A static door used before what it needs exists: the script domain before any module was
// loaded, Updateable before its object was made. typeName() names the door.
class QUORIN_SCRIPT_API TypeInitializationError : public std::runtime_error {
 public:
  explicit TypeInitializationError(std::string typeName);
  ~TypeInitializationError() override;
  const std::string& typeName() const { return typeName_; }

 private:
  std::string typeName_;
};

// A script class looked up by a name that the current domain's module does not have.
class QUORIN_SCRIPT_API KeyNotFoundError : public std::out_of_range {
 public:
  explicit KeyNotFoundError(std::string key);
  ~KeyNotFoundError() override;
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// Arguments that do not fit a script method or constructor ("Parameter type mismatch"), or no
// module bytes given to load ("dllBytes").
class QUORIN_SCRIPT_API ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
  ~ArgumentError() override;
};

// A script method's result read as a type it does not have.
class QUORIN_SCRIPT_API InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~InvalidCastError() override;
};

}  // namespace ScriptHost
