#pragma once
// HandleTable<T>: the registry pattern shared by every owner of heap objects
// that are named by Handle (world, physics world, timer manager, menu manager,
// resource manager).
//
// - Slots are owned objects; a deleted object is replaced by a blank
//   placeholder (a default-constructed T) so a used slot is never empty and
//   iteration can call it safely.
// - Freed indices are reused most recent first; UIDs count from 1 per table.
// - A handle matches when its index lies inside the table and its UID equals
//   the slot's UID. UID 0 (placeholders, the null handle) never matches.
// - Each registry passes its own texts for a failed get and a failed delete;
//   they are logged at level 2.
//
// Iterate with `for (uint32_t i = 0; i < table.Size(); ++i) table[i]...`
// re-reading Size() each step, so objects added during the walk are visited.
#include "Containers/Handle.h"
#include "Core/Log.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace grm {

template <class T>
class HandleTable {
public:
    struct Messages {
        std::string onGet;    // logged by Get on a mismatch; empty logs nothing
        std::string onDelete; // logged by Remove on a mismatch
    };

    explicit HandleTable(Messages messages) : m_messages(std::move(messages)) {}

    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // The handle the next Add will return.
    Handle NextHandle() const {
        uint32_t index = m_freeIndices.empty() ? Size() : m_freeIndices.back();
        return {index, m_nextUid};
    }

    // Stores the object in the most recently freed slot (destroying the
    // placeholder there) or at the end, and returns {index, next UID}. The
    // UID counter advances before this returns, so an object that creates
    // further objects while it is being initialised never shares its UID.
    Handle Add(std::unique_ptr<T> object) {
        Handle handle = NextHandle();
        if (m_freeIndices.empty()) {
            m_objects.push_back(std::move(object));
            m_uids.push_back(handle.uid);
        } else {
            m_freeIndices.pop_back();
            m_objects[handle.index] = std::move(object);
            m_uids[handle.index] = handle.uid;
        }
        ++m_nextUid;
        return handle;
    }

    // True when the handle names a live object. Never logs.
    bool IsLive(Handle handle) const {
        return handle.uid != 0 && handle.index < Size() && m_uids[handle.index] == handle.uid;
    }

    // The object, or nullptr after logging the get message at level 2.
    T* Get(Handle handle) const {
        if (!IsLive(handle)) {
            if (!m_messages.onGet.empty()) Log(LogError, m_messages.onGet);
            return nullptr;
        }
        return m_objects[handle.index].get();
    }

    // Destroys the object at once and frees its slot; false after logging the
    // delete message at level 2 when the handle does not match.
    bool Remove(Handle handle) {
        if (!IsLive(handle)) {
            Log(LogError, m_messages.onDelete);
            return false;
        }
        Release(handle.index);
        return true;
    }

    // Frees a slot known to be live: pushes the index, puts a placeholder in
    // the slot and then destroys the object. The slot is already consistent
    // when the destructor runs, so a destructor may create or delete objects
    // of this table.
    void Release(uint32_t index) {
        m_freeIndices.push_back(index);
        m_uids[index] = 0;
        std::unique_ptr<T> old = std::move(m_objects[index]);
        m_objects[index] = std::make_unique<T>();
        old.reset();
    }

    uint32_t Size() const { return static_cast<uint32_t>(m_objects.size()); }
    T& operator[](uint32_t index) const { return *m_objects[index]; }
    uint32_t UidAt(uint32_t index) const { return m_uids[index]; }
    Handle HandleAt(uint32_t index) const { return {index, m_uids[index]}; }
    uint32_t FreeCount() const { return static_cast<uint32_t>(m_freeIndices.size()); }

    // Destroys every object in index order (placeholders included). Objects
    // not yet destroyed stay reachable from the destructors that run.
    void Clear() {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            m_uids[i] = 0;
            std::unique_ptr<T> old = std::move(m_objects[i]);
            old.reset();
        }
        m_objects.clear();
        m_uids.clear();
        m_freeIndices.clear();
    }

    ~HandleTable() { Clear(); }

private:
    std::vector<std::unique_ptr<T>> m_objects;
    std::vector<uint32_t> m_uids;
    std::vector<uint32_t> m_freeIndices;
    uint32_t m_nextUid = 1;
    Messages m_messages;
};

} // namespace grm
