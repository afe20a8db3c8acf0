#pragma once
#include <cstddef>

namespace parapet {

/// Routes Bullet's allocations through free lists of small blocks, so that collision objects,
/// broadphase proxies and contact data that come and go every second (pooled bullets switched
/// on and off) reuse memory instead of asking the heap each time. Blocks over 512 bytes, or
/// aligned past 16, take Bullet's own layout on malloc, so a block made before this was set up
/// is still freed the way Bullet made it. Idempotent; the first PhysicsWorld calls it.
void UseBulletFreeLists();

/// Puts `count` more blocks of `size` bytes on their free list, for Bullet objects that are
/// to come: so many more of them can be live at once before Bullet asks the heap again. Does
/// nothing for sizes past the free lists' largest.
void ReserveBulletBlocks(std::size_t size, int count);

}  // namespace parapet
