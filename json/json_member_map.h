// The hash map behind JsonObject: key -> (insertion index, value).
//
// Members are stored densely in one array. Maps of up to eight members (nearly every object
// of a document) find a key by comparing it with each, which for so few costs less than
// hashing and needs no table; larger ones find it through an open-addressing table of
// positions (linear probing), so a member costs its entry plus a few bytes of table. A walk
// over the map visits the array. The map's own order is the array's: insertion order until
// an erase moves the last member into the erased one's place. It owns nothing: the values it
// holds are managed by JsonObject.
//
// The map itself is three words (entries, their count and room, table), so that the objects
// holding it stay small.
#ifndef HORALUNE_JSON_JSON_MEMBER_MAP_H_
#define HORALUNE_JSON_JSON_MEMBER_MAP_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "json_pool.h"

class JsonValue;

class JsonMemberMap {
 public:
  // first: the key; second: (insertion index, value or null for an empty slot).
  using value_type = std::pair<std::string, std::pair<uint64_t, JsonValue*>>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  JsonMemberMap() = default;
  // The same members in the same order, with room for exactly them.
  JsonMemberMap(const JsonMemberMap& other);
  JsonMemberMap(JsonMemberMap&& other) noexcept;
  JsonMemberMap& operator=(const JsonMemberMap& other);
  JsonMemberMap& operator=(JsonMemberMap&& other) noexcept;
  ~JsonMemberMap();

  size_t size() const { return fSize; }
  bool empty() const { return fSize == 0; }
  iterator begin() { return fEntries; }
  iterator end() { return fEntries + fSize; }
  const_iterator begin() const { return fEntries; }
  const_iterator end() const { return fEntries + fSize; }

  // The member with this key, or end().
  iterator find(std::string_view key) {
    const size_t pos = Find(key);
    return pos == kNone ? end() : fEntries + pos;
  }
  const_iterator find(std::string_view key) const {
    const size_t pos = Find(key);
    return pos == kNone ? end() : fEntries + pos;
  }

  // Adds the key with (index, value) when absent. Returns the member's position and whether it
  // was added; an existing member is left unchanged. Invalidates iterators when it adds.
  template <class K>
  std::pair<iterator, bool> emplace(K&& key, uint64_t index, JsonValue* value) {
    size_t hash = 0;
    if (!fTable) {
      const size_t found = LinearFind(key);
      if (found != kNone) return {fEntries + found, false};
      if (fSize == fCapacity) Grow();
      if (fSize >= kLinearMax) {
        GrowTable(fSize + 1);
        hash = Hash(key);
      }
    } else {
      hash = Hash(key);
      const size_t found = FindPosition(key, hash);
      if (found != kNone) return {fEntries + found, false};
      if (fSize == fCapacity) Grow();
      if ((size_t{fSize} + 1) * 2 > TableCapacity()) GrowTable(fSize + 1);
    }
    // Room is made first, so a failing key copy leaves the members as they were.
    new (fEntries + fSize) value_type(std::forward<K>(key), std::make_pair(index, value));
    if (fTable) PlaceInTable(hash, fSize);
    return {fEntries + fSize++, true};
  }

  // Removes the member at pos; the last member takes its position.
  void erase(iterator pos);
  // Removes every member; the room for them stays.
  void clear() noexcept;
  // Removes the last member without updating the table, for a map that is being emptied:
  // until clear() or destruction only size(), begin(), end() and this are allowed.
  void PopBackUnindexed() noexcept { fEntries[--fSize].~value_type(); }
  void swap(JsonMemberMap& other) noexcept;
  // Makes room for exactly n members, so that adding up to n rehashes nothing.
  void Reserve(size_t n);
  // Fills an empty map from members[0, n), moving each key and value in; each member's index
  // is its position (0, 1, ...). A key equal to an earlier one gives the earlier member its
  // value and keeps that member's position: its entry in members is left holding the value it
  // replaced, for the caller to release. Every other entry is left with a null value. Throws
  // std::bad_alloc before it moves anything.
  void MoveIn(value_type* members, size_t n);

 private:
  template <bool kHashed>
  void MoveInAs(value_type* members, size_t n);

  static constexpr size_t kNone = static_cast<size_t>(-1);
  // Maps of up to this many members have no table.
  static constexpr size_t kLinearMax = 8;
  // The most members a map holds (its counts are 32 bits wide).
  static constexpr size_t kMaxSize = 0x7FFFFFFF;

  // A word-at-a-time multiplicative hash: keys are short and hashed once per insert or find.
  static size_t Hash(std::string_view key) {
    const char* p = key.data();
    size_t n = key.size();
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
    while (n >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
      h ^= h >> 31;
      p += 8;
      n -= 8;
    }
    // The last 0 to 7 bytes without a variable-length copy: two overlapping 4-byte loads, or
    // the first, middle and last byte, cover all of them.
    uint64_t w = 0;
    if (n >= 4) {
      uint32_t lo;
      uint32_t hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + n - 4, 4);
      w = lo | static_cast<uint64_t>(hi) << 32;
    } else if (n > 0) {
      w = static_cast<unsigned char>(p[0]) |
          static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
          static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    h = (h ^ w) * 0x94D049BB133111EBULL;
    h ^= h >> 32;
    return static_cast<size_t>(h);
  }
  static bool SameKey(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), b.size()) == 0;
  }
  size_t LinearFind(std::string_view key) const {
    for (size_t i = 0; i < fSize; ++i) {
      if (SameKey(fEntries[i].first, key)) return i;
    }
    return kNone;
  }
  size_t Find(std::string_view key) const {
    return fTable ? FindPosition(key, Hash(key)) : LinearFind(key);
  }

  // Entries: fSize constructed ones in room for fCapacity, from the value pool like the
  // values themselves.
  static value_type* AllocateEntries(size_t n);
  static void FreeEntries(value_type* entries, size_t n) noexcept;
  // Moves the entries into room for n (at least fSize).
  void Relocate(size_t n);
  // Doubles the room for entries.
  void Grow();

  // The table, from the value pool too: a header word holding the mask (its capacity, a power
  // of two, minus one), then the slots, each a position + 1 with 0 marking a free slot. Tables
  // of up to 65536 slots (32768 members) take 16-bit slots, larger ones 32-bit slots. Null
  // while the map is small.
  static constexpr size_t kNarrowCapacity = 65536;
  static constexpr size_t kTableHeader = 8;
  uint32_t Mask() const { return *static_cast<const uint32_t*>(fTable); }
  size_t TableCapacity() const { return fTable ? size_t{Mask()} + 1 : 0; }
  uint32_t Slot(size_t i) const {
    const char* slots = static_cast<const char*>(fTable) + kTableHeader;
    return Mask() < kNarrowCapacity ? reinterpret_cast<const uint16_t*>(slots)[i]
                                    : reinterpret_cast<const uint32_t*>(slots)[i];
  }
  void SetSlot(size_t i, size_t value) {
    char* slots = static_cast<char*>(fTable) + kTableHeader;
    if (Mask() < kNarrowCapacity) {
      reinterpret_cast<uint16_t*>(slots)[i] = static_cast<uint16_t>(value);
    } else {
      reinterpret_cast<uint32_t*>(slots)[i] = static_cast<uint32_t>(value);
    }
  }
  static size_t TableBytes(size_t capacity) {
    return kTableHeader + capacity * (capacity <= kNarrowCapacity ? 2 : 4);
  }
  void FreeTable() noexcept;
  // Grows the table (only) to hold n members at most half full.
  void GrowTable(size_t n);
  void Rehash(size_t capacity);
  size_t FindPosition(std::string_view key, size_t hash) const;
  size_t SlotOfPosition(size_t position) const;
  void PlaceInTable(size_t hash, size_t position);

  value_type* fEntries = nullptr;
  uint32_t fSize = 0;
  uint32_t fCapacity = 0;
  void* fTable = nullptr;
};

#endif  // HORALUNE_JSON_JSON_MEMBER_MAP_H_
