#include "json_member_map.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

JsonMemberMap::value_type* JsonMemberMap::AllocateEntries(size_t n) {
  if (n > kMaxSize) throw std::bad_alloc();
  return static_cast<value_type*>(json_internal::PoolAllocate(n * sizeof(value_type)));
}

void JsonMemberMap::FreeEntries(value_type* entries, size_t n) noexcept {
  if (entries) json_internal::PoolFree(entries, n * sizeof(value_type));
}

// Delegating to the default constructor makes the destructor clean up when a key copy or the
// table throws: it destroys the fSize entries made so far.
JsonMemberMap::JsonMemberMap(const JsonMemberMap& other) : JsonMemberMap() {
  if (other.fSize == 0) return;
  fEntries = AllocateEntries(other.fSize);
  fCapacity = other.fSize;
  for (; fSize < other.fSize; ++fSize) new (fEntries + fSize) value_type(other.fEntries[fSize]);
  if (other.fTable) {
    const size_t bytes = TableBytes(other.TableCapacity());
    fTable = json_internal::PoolAllocate(bytes);
    std::memcpy(fTable, other.fTable, bytes);
  }
}

JsonMemberMap::JsonMemberMap(JsonMemberMap&& other) noexcept
    : fEntries(other.fEntries),
      fSize(other.fSize),
      fCapacity(other.fCapacity),
      fTable(other.fTable) {
  other.fEntries = nullptr;
  other.fSize = 0;
  other.fCapacity = 0;
  other.fTable = nullptr;
}

JsonMemberMap& JsonMemberMap::operator=(const JsonMemberMap& other) {
  if (this != &other) {
    JsonMemberMap copy(other);
    swap(copy);
  }
  return *this;
}

JsonMemberMap& JsonMemberMap::operator=(JsonMemberMap&& other) noexcept {
  if (this != &other) {
    JsonMemberMap taken(std::move(other));
    swap(taken);
  }
  return *this;
}

JsonMemberMap::~JsonMemberMap() {
  for (size_t i = 0; i < fSize; ++i) fEntries[i].~value_type();
  FreeEntries(fEntries, fCapacity);
  FreeTable();
}

void JsonMemberMap::swap(JsonMemberMap& other) noexcept {
  std::swap(fEntries, other.fEntries);
  std::swap(fSize, other.fSize);
  std::swap(fCapacity, other.fCapacity);
  std::swap(fTable, other.fTable);
}

void JsonMemberMap::clear() noexcept {
  for (size_t i = 0; i < fSize; ++i) fEntries[i].~value_type();
  fSize = 0;
  FreeTable();
}

void JsonMemberMap::Relocate(size_t n) {
  value_type* entries = AllocateEntries(n);
  // Moving a key never throws.
  for (size_t i = 0; i < fSize; ++i) {
    new (entries + i) value_type(std::move(fEntries[i]));
    fEntries[i].~value_type();
  }
  FreeEntries(fEntries, fCapacity);
  fEntries = entries;
  fCapacity = static_cast<uint32_t>(n);
}

void JsonMemberMap::Grow() {
  if (fCapacity >= kMaxSize) throw std::bad_alloc();
  Relocate(fCapacity == 0 ? 1 : std::min(size_t{fCapacity} * 2, kMaxSize));
}

void JsonMemberMap::Reserve(size_t n) {
  if (n > fCapacity) Relocate(n);
  if (n > kLinearMax && n * 2 > TableCapacity()) GrowTable(n);
}

void JsonMemberMap::MoveIn(value_type* members, size_t n) {
  assert(fSize == 0 && "MoveIn fills an empty map");
  Reserve(n);
  // Nothing below allocates: the entries and the table have room for all n.
  if (fTable) {
    MoveInAs<true>(members, n);
  } else {
    MoveInAs<false>(members, n);
  }
}

// The loop of MoveIn, made once for maps with a table and once for those without, so that
// neither tests for the table per member.
template <bool kHashed>
void JsonMemberMap::MoveInAs(value_type* members, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    value_type& member = members[i];
    size_t hash = 0;
    size_t found;
    if constexpr (kHashed) {
      hash = Hash(member.first);
      found = FindPosition(member.first, hash);
    } else {
      found = LinearFind(member.first);
    }
    if (found != kNone) {
      std::swap(fEntries[found].second.second, member.second.second);
      continue;
    }
    new (fEntries + fSize)
        value_type(std::move(member.first), std::make_pair(uint64_t{fSize}, member.second.second));
    member.second.second = nullptr;
    if constexpr (kHashed) PlaceInTable(hash, fSize);
    ++fSize;
  }
}

void JsonMemberMap::FreeTable() noexcept {
  if (!fTable) return;
  json_internal::PoolFree(fTable, TableBytes(TableCapacity()));
  fTable = nullptr;
}

void JsonMemberMap::GrowTable(size_t n) {
  if (n > kMaxSize) throw std::bad_alloc();
  size_t capacity = 32;
  while (capacity < n * 2) capacity *= 2;
  Rehash(capacity);
}

void JsonMemberMap::Rehash(size_t capacity) {
  void* table = json_internal::PoolAllocate(TableBytes(capacity));
  std::memset(table, 0, TableBytes(capacity));
  *static_cast<uint32_t*>(table) = static_cast<uint32_t>(capacity - 1);
  FreeTable();
  fTable = table;
  for (size_t pos = 0; pos < fSize; ++pos) PlaceInTable(Hash(fEntries[pos].first), pos);
}

size_t JsonMemberMap::FindPosition(std::string_view key, size_t hash) const {
  const size_t mask = Mask();
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t slot = Slot(i);
    if (slot == 0) return kNone;
    if (SameKey(fEntries[slot - 1].first, key)) return slot - 1;
  }
}

void JsonMemberMap::PlaceInTable(size_t hash, size_t position) {
  const size_t mask = Mask();
  size_t i = hash & mask;
  while (Slot(i) != 0) i = (i + 1) & mask;
  SetSlot(i, position + 1);
}

size_t JsonMemberMap::SlotOfPosition(size_t position) const {
  const size_t mask = Mask();
  size_t i = Hash(fEntries[position].first) & mask;
  while (Slot(i) != position + 1) i = (i + 1) & mask;
  return i;
}

void JsonMemberMap::erase(iterator it) {
  const size_t pos = static_cast<size_t>(it - fEntries);
  const size_t last = fSize - 1;
  if (fTable) {
    const size_t mask = Mask();
    // Free the slot and shift later members of the probe run back (no tombstones).
    size_t hole = SlotOfPosition(pos);
    for (size_t j = (hole + 1) & mask; Slot(j) != 0; j = (j + 1) & mask) {
      const size_t home = Hash(fEntries[Slot(j) - 1].first) & mask;
      // The member at j may move into the hole unless its home lies cyclically in (hole, j].
      const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (!stays) {
        SetSlot(hole, Slot(j));
        hole = j;
      }
    }
    SetSlot(hole, 0);
    if (pos != last) SetSlot(SlotOfPosition(last), pos + 1);
  }
  if (pos != last) fEntries[pos] = std::move(fEntries[last]);
  fEntries[last].~value_type();
  fSize = static_cast<uint32_t>(last);
}
