#pragma once

namespace parapet {

class FreeLists;

/// Routes SQLite's memory through free lists (see FreeLists), so that the store's writes, which
/// build the same records and cursors each time, reuse blocks instead of calling malloc (this
/// SQLite build has no lookaside), and gives its page cache a buffer of its own made now. SQLite
/// takes this only before it starts: returns whether its memory is on the free lists, false when
/// something in the process started SQLite first (it then keeps malloc, which is logged).
/// Idempotent; every store calls it before opening.
bool UseSqliteFreeLists();

/// The heap SQLite's memory comes from once UseSqliteFreeLists() succeeded.
const FreeLists& SqliteHeap();

}  // namespace parapet
