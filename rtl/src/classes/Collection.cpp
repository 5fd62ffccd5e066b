/*
 * Items join and leave their collection on their own: an item's constructor appends it to the
 * collection's FItems and its destructor erases it again. Add relies on the stored factory to
 * construct such an item. Delete, Clear and the collection's destructor only delete items and let
 * each destructor shrink the list.
 */
#include <rtl/Collection.h>

#include <rtl/SysUtils.h>
#include <rtl/TypInfo.h>

#include <algorithm>

namespace rtl {

TCollectionItem::TCollectionItem(TCollection* Collection) : FCollection(Collection)
{
    if (FCollection != nullptr)
        FCollection->FItems.push_back(this);
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection != nullptr) {
        auto& items = FCollection->FItems;
        items.erase(std::find(items.begin(), items.end(), this));
    }
}

const TClassInfo& TCollectionItem::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TCollectionItem, TPersistent>("TCollectionItem");
    return Info;
}

int TCollectionItem::Index() const
{
    if (FCollection == nullptr)
        return -1;
    const auto& items = FCollection->FItems;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

TCollection::TCollection(TItemFactory NewItem) : FNewItem(std::move(NewItem)) {}

TCollection::~TCollection()
{
    Clear();
}

const TClassInfo& TCollection::StaticClassInfo()
{
    static const TClassInfo Info = DescribeClass<TCollection, TPersistent>("TCollection");
    return Info;
}

TCollectionItem* TCollection::Items(int Index) const
{
    // The unsigned cast turns a negative index into a huge one, so this one comparison rejects
    // both -1 and Count.
    if (static_cast<unsigned>(Index) >= FItems.size())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FItems[static_cast<std::size_t>(Index)];
}

TCollectionItem* TCollection::Add()
{
    // The factory's item appends itself in its constructor.
    return FNewItem(this);
}

void TCollection::Delete(int Index)
{
    delete Items(Index);
}

void TCollection::Clear()
{
    while (!FItems.empty())
        delete FItems.back();
}

} // namespace rtl
