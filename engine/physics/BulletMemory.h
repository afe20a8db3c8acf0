#pragma once

namespace parapet {

/// Routes Bullet's allocations through free lists of small blocks, so that collision objects,
/// broadphase proxies and contact data that come and go every second (pooled bullets switched
/// on and off) reuse memory instead of asking the heap each time. Blocks over 512 bytes, or
/// aligned past 16, take Bullet's own layout on malloc, so a block made before this was set up
/// is still freed the way Bullet made it. Idempotent; the first PhysicsWorld calls it.
void UseBulletFreeLists();

}  // namespace parapet
