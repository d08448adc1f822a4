#pragma once

#include "store/sqlite.h"

struct sqlite3_context;
struct sqlite3_value;

namespace y5::store {

// A function of `args` arguments for the connection's SQL, computed by `call`. It stays registered
// with the connection: a registration made again while a statement of the connection runs is
// refused by the library as busy, and the one made before (the same function) stays in place.
// Throws StoreError when the library refuses it otherwise.
using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);
void DefineFunction(Database& db, const char* name, int args, SqlFunction call);

}  // namespace y5::store
