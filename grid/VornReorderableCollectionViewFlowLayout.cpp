/*
 * Gives the reorderable grid layout its default destructor out of line.
 */
#include "grid/VornReorderableCollectionViewFlowLayout.h"

VornReorderableCollectionViewFlowLayout::~VornReorderableCollectionViewFlowLayout() = default;
