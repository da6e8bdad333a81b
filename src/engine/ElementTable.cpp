// Element slots with generations.
#include "engine/ElementTable.h"

#include "engine/Element.h"

namespace engine {

ElementId ElementTable::Add(Element* element) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = uint32_t(_slots.size());
        _slots.push_back({});
    }
    _slots[index].element = element;
    return {index, _slots[index].generation};
}

// Bumping the generation is what kills old handles: after {3, 1} is removed, slot 3 is at
// generation 2, so Find({3, 1}) gives null even once the slot holds another element.
void ElementTable::Remove(ElementId id) {
    Slot& slot = _slots[id.index];
    slot.element = nullptr;
    ++slot.generation;
    _free.push_back(id.index);
}

Element* ElementTable::Find(ElementId id) const {
    // Generations start at 1, so a default handle never matches a slot.
    if (id.IsNull() || id.index >= _slots.size()) return nullptr;
    const Slot& s = _slots[id.index];
    return s.generation == id.generation ? s.element : nullptr;
}

}  // namespace engine
