#include "json_member_map.h"

#include <algorithm>
#include <cstring>
#include <new>

JsonMemberMap::JsonMemberMap(const JsonMemberMap& other) : fEntries(other.fEntries) {
  const size_t capacity = other.fMask + 1;
  std::memcpy(fInline, other.fInline, sizeof fInline);
  if (other.fSlots16) {
    fSlots16.reset(new uint16_t[capacity]);
    std::memcpy(fSlots16.get(), other.fSlots16.get(), capacity * sizeof(uint16_t));
  } else if (other.fSlots32) {
    fSlots32.reset(new uint32_t[capacity]);
    std::memcpy(fSlots32.get(), other.fSlots32.get(), capacity * sizeof(uint32_t));
  }
  fMask = other.fMask;
}

JsonMemberMap::JsonMemberMap(JsonMemberMap&& other) noexcept
    : fEntries(std::move(other.fEntries)),
      fSlots16(std::move(other.fSlots16)),
      fSlots32(std::move(other.fSlots32)),
      fMask(other.fMask) {
  std::memcpy(fInline, other.fInline, sizeof fInline);
  other.fEntries.clear();
  other.fMask = 0;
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

void JsonMemberMap::swap(JsonMemberMap& other) noexcept {
  fEntries.swap(other.fEntries);
  uint8_t inlineSlots[kInlineCapacity];
  std::memcpy(inlineSlots, fInline, sizeof fInline);
  std::memcpy(fInline, other.fInline, sizeof fInline);
  std::memcpy(other.fInline, inlineSlots, sizeof fInline);
  fSlots16.swap(other.fSlots16);
  fSlots32.swap(other.fSlots32);
  std::swap(fMask, other.fMask);
}

void JsonMemberMap::clear() noexcept {
  fEntries.clear();
  std::memset(fInline, 0, sizeof fInline);
  if (fSlots16) std::memset(fSlots16.get(), 0, (fMask + 1) * sizeof(uint16_t));
  if (fSlots32) std::memset(fSlots32.get(), 0, (fMask + 1) * sizeof(uint32_t));
}

size_t JsonMemberMap::FindPosition(std::string_view key, size_t hash) const {
  for (size_t i = hash & fMask;; i = (i + 1) & fMask) {
    const uint32_t slot = Slot(i);
    if (slot == 0) return kNone;
    const std::string& k = fEntries[slot - 1].first;
    if (k.size() == key.size() && std::memcmp(k.data(), key.data(), key.size()) == 0) {
      return slot - 1;
    }
  }
}

JsonMemberMap::iterator JsonMemberMap::find(std::string_view key) {
  if (fMask == 0) return fEntries.end();
  const size_t pos = FindPosition(key, Hash(key));
  return pos == kNone ? fEntries.end() : fEntries.begin() + static_cast<ptrdiff_t>(pos);
}

JsonMemberMap::const_iterator JsonMemberMap::find(std::string_view key) const {
  if (fMask == 0) return fEntries.end();
  const size_t pos = FindPosition(key, Hash(key));
  return pos == kNone ? fEntries.end() : fEntries.begin() + static_cast<ptrdiff_t>(pos);
}

void JsonMemberMap::PlaceInTable(size_t hash, size_t position) {
  size_t i = hash & fMask;
  while (Slot(i) != 0) i = (i + 1) & fMask;
  SetSlot(i, position + 1);
}

void JsonMemberMap::Reserve(size_t n) {
  if (n > fEntries.capacity()) fEntries.reserve(n);
  if (n * 2 > fMask + 1) GrowTable(n);
}

void JsonMemberMap::GrowTable(size_t n) {
  if (n > 0x7FFFFFFFu) throw std::bad_alloc();
  size_t capacity = 8;
  while (capacity < n * 2) capacity *= 2;
  Rehash(capacity);
}

void JsonMemberMap::Rehash(size_t capacity) {
  if (capacity <= kInlineCapacity) {
    std::memset(fInline, 0, sizeof fInline);
    fSlots16.reset();
    fSlots32.reset();
  } else if (capacity <= kNarrowCapacity) {
    fSlots16.reset(new uint16_t[capacity]());
    fSlots32.reset();
  } else {
    fSlots32.reset(new uint32_t[capacity]());
    fSlots16.reset();
  }
  fMask = capacity - 1;
  for (size_t pos = 0; pos < fEntries.size(); ++pos) PlaceInTable(Hash(fEntries[pos].first), pos);
}

size_t JsonMemberMap::SlotOfPosition(size_t position) const {
  size_t i = Hash(fEntries[position].first) & fMask;
  while (Slot(i) != position + 1) i = (i + 1) & fMask;
  return i;
}

void JsonMemberMap::erase(iterator it) {
  const size_t pos = static_cast<size_t>(it - fEntries.begin());
  // Free the slot and shift later members of the probe run back (no tombstones).
  size_t hole = SlotOfPosition(pos);
  for (size_t j = (hole + 1) & fMask; Slot(j) != 0; j = (j + 1) & fMask) {
    const size_t home = Hash(fEntries[Slot(j) - 1].first) & fMask;
    // The member at j may move into the hole unless its home lies cyclically in (hole, j].
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (!stays) {
      SetSlot(hole, Slot(j));
      hole = j;
    }
  }
  SetSlot(hole, 0);
  const size_t last = fEntries.size() - 1;
  if (pos != last) {
    SetSlot(SlotOfPosition(last), pos + 1);
    fEntries[pos] = std::move(fEntries[last]);
  }
  fEntries.pop_back();
}
