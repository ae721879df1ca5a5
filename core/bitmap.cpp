/*
 * Gives a bitmap block, header and pixels together, back to core's heap.
 */
#include "core/bitmap.h"

#include "core/heap.h"

namespace core {

void FreeBitmap(void* bm) { core::heap_free(bm); }

}  // namespace core
