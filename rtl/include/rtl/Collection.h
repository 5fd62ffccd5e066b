// Collections: a persistent list of items of one class, each with published
// properties of its own. The stream stores a collection property as a
// collection value: one list of properties per item.
#pragma once

#include <rtl/Object.h>

#include <functional>
#include <vector>

namespace rtl {

class TCollection;

class TCollectionItem : public TPersistent {
public:
    // Appends the item to Collection (which may be null).
    explicit TCollectionItem(TCollection* Collection);
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;
    // Leaves the collection.
    ~TCollectionItem() override;

    std::string ClassName() const override { return "TCollectionItem"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    TCollection* Collection() const { return FCollection; }
    // Position in the collection, or -1 outside one.
    int Index() const;

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
};

// Owns its items and frees them with itself.
class TCollection : public TPersistent {
public:
    // Constructs a new item of the collection's class in the collection.
    using TItemFactory = std::function<TCollectionItem*(TCollection* Collection)>;

    explicit TCollection(TItemFactory NewItem);
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    ~TCollection() override;

    std::string ClassName() const override { return "TCollection"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    // Throws EListError for an index outside 0 .. Count - 1.
    TCollectionItem* Items(int Index) const;
    TCollectionItem* Add();
    void Delete(int Index);
    void Clear();

    // Counted; a collection has nothing to tell at the end of an update
    // here, but readers open one around a whole collection, as they do for
    // string lists.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    int UpdateCount() const { return FUpdateCount; }

private:
    friend class TCollectionItem;

    TItemFactory FNewItem;
    std::vector<TCollectionItem*> FItems;
    int FUpdateCount = 0;
};

} // namespace rtl
