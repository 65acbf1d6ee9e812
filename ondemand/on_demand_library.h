// Loading of the large system libraries on first use instead of at start-up.
//
// The client links libcurl (HTTP), libzip (asset packages) and SQLite (preferences), which pull
// in some thirty more libraries (TLS, Kerberos, LDAP, compression, ...). Having the dynamic
// linker load and bind all of them before main costs several times what the rest of start-up
// costs, for libraries that the first frame never calls. So the host half is not linked against
// them: this folder defines, with the libraries' own prototypes, each function the client calls,
// and the first call of any of them loads the library (dlopen) and binds that function (dlsym).
// Later calls go straight through. The definitions are local to the host library, so a library
// loaded by someone else keeps its own functions.
//
// A library that cannot be loaded at its first use is a broken installation, as a missing
// library at start-up was before: the reason goes to standard error and the process aborts.
#pragma once

#include <mutex>

namespace OnDemand {

class Library {
 public:
  // `soname` is the file name the dynamic linker would have looked for ("libcurl.so.4").
  explicit constexpr Library(const char* soname) : soname_(soname) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The address of `name` in the library, loading the library first when needed. Thread-safe.
  void* Symbol(const char* name);

  template <class F>
  F Bind(const char* name) {
    return reinterpret_cast<F>(Symbol(name));
  }

 private:
  const char* soname_;
  std::once_flag loaded_;
  void* handle_ = nullptr;
};

}  // namespace OnDemand

// Defines `name` with the library's own prototype (from its header, which must be included first)
// as a call of the real function, bound on the first call.
#define QUORIN_ON_DEMAND(library, ret, name, params, args)                  \
  ret name params {                                                         \
    static const auto real = (library).Bind<decltype(&::name)>(#name);     \
    return real args;                                                       \
  }
