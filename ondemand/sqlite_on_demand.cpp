// SQLite, loaded at the first preference or protected-store access (on_demand_library.h).
#include <sqlite3.h>

#include <cstdarg>

#include "ondemand/on_demand_library.h"

namespace {
// The constructor only stores the name, so creating this object loads nothing; the first bound
// call does.
OnDemand::Library sqliteLibrary(QUORIN_SQLITE_SONAME);
}  // namespace

#define SQLITE_ON_DEMAND(ret, name, params, args) QUORIN_ON_DEMAND(sqliteLibrary, ret, name, params, args)

// Each parameter list must match sqlite3.h exactly. A different one would declare an overload, and
// decltype(&::name) in the macro would become ambiguous and fail to compile.
SQLITE_ON_DEMAND(int, sqlite3_bind_blob, (sqlite3_stmt* a0, int a1, const void* a2, int a3, void(*a4)(void*)), (a0, a1, a2, a3, a4))
SQLITE_ON_DEMAND(int, sqlite3_bind_text, (sqlite3_stmt* a0, int a1, const char* a2, int a3, void(*a4)(void*)), (a0, a1, a2, a3, a4))
SQLITE_ON_DEMAND(int, sqlite3_busy_timeout, (sqlite3* a0, int a1), (a0, a1))
SQLITE_ON_DEMAND(int, sqlite3_clear_bindings, (sqlite3_stmt* a0), (a0))
SQLITE_ON_DEMAND(int, sqlite3_close, (sqlite3* a0), (a0))
SQLITE_ON_DEMAND(const void *, sqlite3_column_blob, (sqlite3_stmt* a0, int a1), (a0, a1))
SQLITE_ON_DEMAND(const unsigned char *, sqlite3_column_text, (sqlite3_stmt* a0, int a1), (a0, a1))
SQLITE_ON_DEMAND(int, sqlite3_column_bytes, (sqlite3_stmt* a0, int a1), (a0, a1))
SQLITE_ON_DEMAND(const char *, sqlite3_errmsg, (sqlite3* a0), (a0))
SQLITE_ON_DEMAND(const char *, sqlite3_errstr, (int a0), (a0))
SQLITE_ON_DEMAND(int, sqlite3_exec, (sqlite3* a0, const char * a1, int (*a2)(void*,int,char**,char**), void * a3, char ** a4), (a0, a1, a2, a3, a4))
SQLITE_ON_DEMAND(int, sqlite3_finalize, (sqlite3_stmt * a0), (a0))
SQLITE_ON_DEMAND(void, sqlite3_free, (void* a0), (a0))
SQLITE_ON_DEMAND(int, sqlite3_open, (const char * a0, sqlite3 ** a1), (a0, a1))
SQLITE_ON_DEMAND(int, sqlite3_open_v2, (const char * a0, sqlite3 ** a1, int a2, const char * a3), (a0, a1, a2, a3))
SQLITE_ON_DEMAND(int, sqlite3_prepare_v3, (sqlite3 * a0, const char * a1, int a2, unsigned int a3, sqlite3_stmt ** a4, const char ** a5), (a0, a1, a2, a3, a4, a5))
SQLITE_ON_DEMAND(int, sqlite3_reset, (sqlite3_stmt * a0), (a0))
SQLITE_ON_DEMAND(int, sqlite3_step, (sqlite3_stmt* a0), (a0))

// sqlite3_db_config takes variable arguments; the preference store uses only the options that
// take an int and an int* (turning a switch on or off), which are passed on as such.
int sqlite3_db_config(sqlite3* db, int op, ...) {
  // Bound once, on the first call. The type taken from the header keeps the ellipsis, so the call
  // below is made as a variadic one, as the real function expects.
  static const auto real = sqliteLibrary.Bind<decltype(&::sqlite3_db_config)>("sqlite3_db_config");
  va_list list;
  va_start(list, op);
  // The arguments are read in separate statements because va_arg must follow the caller's order,
  // int then pointer, and C++ does not fix the order in which call arguments are evaluated. An
  // option with other types, such as SQLITE_DBCONFIG_LOOKASIDE with a pointer and two ints, cannot
  // go through here.
  const int value = va_arg(list, int);
  int* result = va_arg(list, int*);
  va_end(list);
  return real(db, op, value, result);
}
