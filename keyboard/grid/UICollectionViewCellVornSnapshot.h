#pragma once

#include <memory>

class UICollectionViewCell;
class UIView;

// A new view that looks like the cell at this moment, taken after pending layout, sized
// as the cell and placed at the origin: what the reorderable layout lifts in place of a
// dragged cell.
std::shared_ptr<UIView> Vorn_snapshotView(UICollectionViewCell& cell);
