// The hash map behind JsonObject: key -> (insertion index, value).
//
// Members are stored densely in a vector and found through an open-addressing table of
// positions (linear probing), so a member costs its entry plus a few bytes of table, and a
// walk over the map visits the vector. The map's own order is the vector's: insertion order
// until an erase moves the last member into the erased one's place. It owns nothing: the
// values it holds are managed by JsonObject.
#ifndef HORALUNE_JSON_JSON_MEMBER_MAP_H_
#define HORALUNE_JSON_JSON_MEMBER_MAP_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json_pool.h"

class JsonValue;

class JsonMemberMap {
 public:
  // first: the key; second: (insertion index, value or null for an empty slot).
  using value_type = std::pair<std::string, std::pair<uint64_t, JsonValue*>>;
  // The members of small objects come from the value pool like the values themselves.
  using Entries = std::vector<value_type, json_internal::PoolAllocator<value_type>>;
  using iterator = Entries::iterator;
  using const_iterator = Entries::const_iterator;

  JsonMemberMap() = default;
  JsonMemberMap(const JsonMemberMap& other);
  JsonMemberMap(JsonMemberMap&& other) noexcept;
  JsonMemberMap& operator=(const JsonMemberMap& other);
  JsonMemberMap& operator=(JsonMemberMap&& other) noexcept;
  ~JsonMemberMap() = default;

  size_t size() const { return fEntries.size(); }
  bool empty() const { return fEntries.empty(); }
  iterator begin() { return fEntries.begin(); }
  iterator end() { return fEntries.end(); }
  const_iterator begin() const { return fEntries.begin(); }
  const_iterator end() const { return fEntries.end(); }

  // The member with this key, or end().
  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;

  // Adds the key with (index, value) when absent. Returns the member's position and whether it
  // was added; an existing member is left unchanged. Invalidates iterators when it adds.
  template <class K>
  std::pair<iterator, bool> emplace(K&& key, uint64_t index, JsonValue* value) {
    const size_t hash = Hash(key);
    if (fMask != 0) {
      const size_t found = FindPosition(key, hash);
      if (found != kNone) return {fEntries.begin() + static_cast<ptrdiff_t>(found), false};
    }
    if ((fEntries.size() + 1) * 2 > fMask + 1) GrowTable(fEntries.size() + 1);
    fEntries.emplace_back(std::forward<K>(key), std::make_pair(index, value));
    PlaceInTable(hash, fEntries.size() - 1);
    return {fEntries.end() - 1, true};
  }

  // Removes the member at pos; the last member takes its position.
  void erase(iterator pos);
  void clear() noexcept;
  void swap(JsonMemberMap& other) noexcept;
  // Makes room for exactly n members, so that adding up to n rehashes nothing.
  void Reserve(size_t n);

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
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
  // Grows the table (only) to hold n members at most half full.
  void GrowTable(size_t n);
  size_t FindPosition(std::string_view key, size_t hash) const;
  size_t SlotOfPosition(size_t position) const;
  void PlaceInTable(size_t hash, size_t position);
  void Rehash(size_t capacity);

  Entries fEntries;
  // Table of positions + 1 (0 marks a free slot); its capacity is fMask + 1, a power of two,
  // or no table at all while fMask is 0. Tables of up to 16 slots (8 members) live inside the
  // map as bytes, so small objects allocate no table; up to 65536 slots (32768 members) take
  // 16-bit entries, larger ones 32-bit entries.
  uint32_t Slot(size_t i) const {
    return fMask < kInlineCapacity ? fInline[i] : fSlots16 ? fSlots16[i] : fSlots32[i];
  }
  void SetSlot(size_t i, size_t value) {
    if (fMask < kInlineCapacity) {
      fInline[i] = static_cast<uint8_t>(value);
    } else if (fSlots16) {
      fSlots16[i] = static_cast<uint16_t>(value);
    } else {
      fSlots32[i] = static_cast<uint32_t>(value);
    }
  }
  static constexpr size_t kInlineCapacity = 16;
  static constexpr size_t kNarrowCapacity = 65536;
  uint8_t fInline[kInlineCapacity] = {};
  std::unique_ptr<uint16_t[]> fSlots16;
  std::unique_ptr<uint32_t[]> fSlots32;
  size_t fMask = 0;
};

#endif  // HORALUNE_JSON_JSON_MEMBER_MAP_H_
