/*
 * Ties each library type to its free function at compile time, so the handles below are plain
 * unique_ptr types that can be moved but not copied.
 */
#pragma once
// Owning handles for Recast and Detour objects: each is freed by the library's own function.
#include <memory>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace pc {

// The function is a template argument, not a stored pointer, so a handle can be made from a raw
// pointer alone. unique_ptr skips the call when it holds null.
template <class T, void (*Free)(T*)>
struct FreeWith {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using LibraryPtr = std::unique_ptr<T, FreeWith<T, Free>>;

using HeightfieldPtr = LibraryPtr<rcHeightfield, rcFreeHeightField>;
using CompactHeightfieldPtr = LibraryPtr<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContourSetPtr = LibraryPtr<rcContourSet, rcFreeContourSet>;
using PolyMeshPtr = LibraryPtr<rcPolyMesh, rcFreePolyMesh>;
using PolyMeshDetailPtr = LibraryPtr<rcPolyMeshDetail, rcFreePolyMeshDetail>;
using DetourMeshPtr = LibraryPtr<dtNavMesh, dtFreeNavMesh>;
using DetourQueryPtr = LibraryPtr<dtNavMeshQuery, dtFreeNavMeshQuery>;

}  // namespace pc
