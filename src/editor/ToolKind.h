#pragma once

// The canvas tools. The tool a command belongs to is part of the command table, which
// knows nothing else of the canvas.
enum class TToolKind {
    Select,
    Dot,
    Line,
    Bezier,
    Circle,
    Rect,
    Stitch,
    Mentori, // corner rounding
    Offset,
    Backdrop, // tracing image
    CenterLine,
    DistMarkLine,
    Text,
    Arc,
    Trimming,
    DimensionLine,
    Mandala,
    LeatherSimulator,
};
