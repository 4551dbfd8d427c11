#pragma once

#include <QString>
#include <vector>

namespace taskdb {

// The check a stored fixed container passes before a new run keeps it: its boxes must form a loading that a
// packing could have made. A container stored by another user's database (through Import) or damaged on
// disk must not hand the solver, or the next stored solution, boxes in impossible places.
//
// The rules, for every box of the container:
// - its extents are positive and it lies wholly inside the container;
// - its extents are its kind's sizes in a permitted turn: as defined, turned on the floor plan (length and
//   width swapped) when turning is permitted, on its side (width upright) or on its back (length upright)
//   when those are permitted, each of the last two also turned when turning is permitted;
// - it shares no volume with another box;
// - it is carried: it stands on the floor (within the wall gap of it), or on a box whose floor plan it
//   shares in part and whose top lies at its bottom or below it by at most the box gap.
// The weight and axle limits are left to the solver, which checks the loads of every container it keeps.

struct KeptContainer {
    int length = 0;
    int width = 0;
    int height = 0;
    int boxGap = 0; // the item gap the stored solution was made with
    int wallGap = 0; // the wall gap the stored solution was made with
};

struct KeptBox {
    int boxNo = 0; // shown in the fault
    QString kind; // shown in the fault
    int x = 0, y = 0, z = 0; // lower corner along the length, across, upwards
    int length = 0, width = 0, height = 0; // placed extents
    int sideLength = 0, sideWidth = 0, sideHeight = 0; // the kind's own sizes
    bool mayTurn = false;
    bool mayLieOnSide = false;
    bool mayLieOnBack = false;
};

// The first rule the boxes break, described for the user; empty when they keep every rule.
QString keptLoadingFault(const KeptContainer& container, const std::vector<KeptBox>& boxes);

} // namespace taskdb
