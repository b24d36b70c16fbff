#pragma once

// The box of each kind of node. The parser bounds the depth of the tree, and so of this recursion.

#include <span>

#include "desk/studio/typeset/context.hpp"

namespace talvine::desk::typeset {

// rows.cpp
/// With `continued`, the nodes are spaced as if something stood before them.
Box layOutNodes(std::span<const tex::Node> nodes, const Context& context, bool continued = false);
Box layOut(const tex::Row& row, const Context& context);
Box layOut(const tex::Symbol& symbol, const Context& context);
Box layOut(const tex::Space& space, const Context& context);
Box layOut(const tex::Phantom& phantom, const Context& context);

// scripts.cpp: what stands over, under or at the corners of a base
Box layOut(const tex::Multiscript& node, const Context& context);
Box layOut(const tex::Over& node, const Context& context);
Box layOut(const tex::Under& node, const Context& context);
Box layOut(const tex::NaryOperator& node, const Context& context);
Box layOut(const tex::StretchyOperator& node, const Context& context);
Box layOut(const tex::Accent& node, const Context& context);
Box layOut(const tex::UnderAccent& node, const Context& context);

// enclosures.cpp
Box layOut(const tex::Fraction& node, const Context& context);
Box layOut(const tex::Root& node, const Context& context);
Box layOut(const tex::LeftRight& node, const Context& context);
Box layOut(const tex::FramedGroup& node, const Context& context);

// tables.cpp
Box layOut(const tex::Matrix& node, const Context& context);
Box layOut(const tex::EquationArray& node, const Context& context);

}  // namespace talvine::desk::typeset
