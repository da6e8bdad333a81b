// The table behind element handles: one slot per live element with a generation that grows each time
// the slot is freed, and the hierarchy epoch that active-flag caches compare against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Element;
struct ElementId;

class ElementTable {
  public:
    // Gives `element` a slot (a freed one first) and returns its handle.
    ElementId Add(Element* element);
    // Frees the slot of a dying element; handles to it find nothing from now on.
    void Remove(ElementId id);
    // The live element behind a handle, or null.
    Element* Find(ElementId id) const;

    // Bumped whenever any element's active flag or parent changes. It only ever grows (one counter for the
    // process, across runtime resets): a cache stamped with an older value is stale, whatever happened in
    // between. Static so that the active-flag check inlines where frame ticks ask it.
    static uint64_t HierarchyEpoch() { return _hierarchyEpoch; }
    static void BumpHierarchyEpoch() { ++_hierarchyEpoch; }

  private:
    struct Slot {
        Element* element = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    static inline uint64_t _hierarchyEpoch = 1;
};

}  // namespace engine
