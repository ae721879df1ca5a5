// The PCX loader, the planar conversion and the planar blit.
#include "GAMEDEV/gamedev.h"

#include "platform/heap.h"

LINEAR_BITMAP* LoadPCX(const char* /*FileName*/, unsigned char* /*Palette*/) { return nullptr; }
PLANAR_BITMAP* LinearToPlanar(LINEAR_BITMAP* /*LinearBM*/) { return nullptr; }
void BltPlanar(PLANAR_BITMAP* /*PlanarBM*/, int /*x*/, int /*y*/, std::uint16_t /*PageOffset*/) {}
void FreeBitmap(void* bm) { machine::heap_free(bm); }
