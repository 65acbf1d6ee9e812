// libcurl, loaded at the first HTTP call (on_demand_library.h).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "ondemand/on_demand_library.h"

namespace {
OnDemand::Library curlLibrary(QUORIN_CURL_SONAME);
}  // namespace

#define CURL_FUNCTION(ret, name, params, args) QUORIN_ON_DEMAND(curlLibrary, ret, name, params, args)

CURL_FUNCTION(void, curl_easy_cleanup, (CURL * a0), (a0))
CURL_FUNCTION(CURL *, curl_easy_init, (), ())
CURL_FUNCTION(CURLcode, curl_easy_perform, (CURL * a0), (a0))
CURL_FUNCTION(const char *, curl_easy_strerror, (CURLcode a0), (a0))
CURL_FUNCTION(CURLcode, curl_global_init, (long a0), (a0))
CURL_FUNCTION(CURLMcode, curl_multi_add_handle, (CURLM * a0, CURL * a1), (a0, a1))
CURL_FUNCTION(CURLMcode, curl_multi_cleanup, (CURLM * a0), (a0))
CURL_FUNCTION(CURLMsg *, curl_multi_info_read, (CURLM * a0, int * a1), (a0, a1))
CURL_FUNCTION(CURLM *, curl_multi_init, (), ())
CURL_FUNCTION(CURLMcode, curl_multi_perform, (CURLM * a0, int * a1), (a0, a1))
CURL_FUNCTION(CURLMcode, curl_multi_poll, (CURLM * a0, struct curl_waitfd a1[], unsigned int a2, int a3, int * a4), (a0, a1, a2, a3, a4))
CURL_FUNCTION(CURLMcode, curl_multi_remove_handle, (CURLM * a0, CURL * a1), (a0, a1))
CURL_FUNCTION(CURLMcode, curl_multi_wakeup, (CURLM * a0), (a0))

// va_start after an enum parameter, as libcurl's own definitions do: the enums are int-sized, so
// the promotion that clang warns about changes nothing.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The two variadic calls take one more argument, whose type the option (or the info) tells, as
// libcurl itself reads it: a long, an object or function pointer, or a curl_off_t.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  static const auto real = curlLibrary.Bind<CURLcode (*)(CURL*, CURLoption, ...)>("curl_easy_setopt");
  va_list ap;
  va_start(ap, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = real(handle, option, va_arg(ap, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    code = real(handle, option, va_arg(ap, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    code = real(handle, option, va_arg(ap, void (*)()));
  } else if (option < CURLOPTTYPE_BLOB) {
    code = real(handle, option, va_arg(ap, curl_off_t));
  } else {
    code = real(handle, option, va_arg(ap, void*));
  }
  va_end(ap);
  return code;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  static const auto real = curlLibrary.Bind<CURLcode (*)(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
  va_list ap;
  va_start(ap, info);
  void* out = va_arg(ap, void*);  // every info is written through a pointer
  va_end(ap);
  return real(handle, info, out);
}
