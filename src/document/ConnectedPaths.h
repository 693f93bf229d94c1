#pragma once

// Outlines made of separate shapes that touch end to end or meet at crossings: the route
// graph that follows drawn shapes from one point to another (hole laying along a route,
// the route drawn on the canvas), the conversion of shapes into one compound path and
// back, and the record of shape ends that move together while a shared end is dragged.
//
// The graph refers to document shapes it does not own; it is rebuilt for every query and
// must be cleared (clearAll) before the document drops a shape it may still point at.

#include "document/ShapeList.h"
#include "model/Intersections.h"
#include "model/SV_Path.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// A place where a route may enter or leave a shape. The meeting point is kept as a copy:
// the document's list is rebuilt after every edit, and a copy cannot dangle.
struct TConnectionPointInfo {
    TSV_Path* FPath = nullptr;
    bool FIsStartPt = false;
    bool FIsEndPt = false;
    std::optional<TIntersection> FIntersection;
    TPointF FPoint{-10000, -10000};

    // Stores the three values as given (no start or end flags).
    void SetPoint(TSV_Path* APath, const TIntersection* AIntersection, TPointF Pt);
    // Stores shape and point, and flags the place as the shape's start or, failing that,
    // its end when it lies within 0.02 mm of it.
    void SetPoint(TSV_Path* APath, TPointF Pt);
};

// One traversable piece of a shape between two places.
struct TJointInfo {
    TSV_Path* FPath = nullptr;
    float FLength = 0;
    std::array<TConnectionPointInfo, 2> FPoints;
    // On a closed outline (an ellipse, a closed Bezier or path) a piece between two places
    // can go either way round; this piece is the one that passes the outline's seam.
    bool FWrapsSeam = false;

    // The shape is Pt2's shape; the ends are Pt1 and Pt2.
    void SetJoint(const TConnectionPointInfo& Pt1, const TConnectionPointInfo& Pt2);
    // APath is this piece's shape and Pt lies at either end.
    bool hasPoint(const TSV_Path* APath, TPointF Pt) const;
    // The other end: the second end's point when pt is the first (to 0.01 mm), else the first.
    TPointF getOpponent(TPointF pt) const;
    // A copy of the shape whose path data covers only this piece (the whole outline when
    // the piece runs from one end of the shape to the other). The copy keeps the shape's
    // id and type; a LINE, BEZIER or ARC piece takes the piece's ends as its start and end.
    std::unique_ptr<TSV_Path> getActualPath() const;
};

// A node of the route graph.
struct TRouteVertex {
    TPointF FPoint; // rounded to 0.01 mm
    std::vector<TJointInfo*> FJoints;
    // Best known route length from the origin. 0 also means "none yet" to older readers;
    // FHasRoute tells the two apart (the origin itself has a route of length 0).
    float FMinDist = 0;
    TJointInfo* FMinDistJoint = nullptr;
    TRouteVertex* FMinDistFromVertex = nullptr;
    bool FHasRoute = false;
};

struct TRouteQueuePair {
    TRouteVertex* Vertex = nullptr;
    TJointInfo* Joint = nullptr;
};

// The route graph over a document: vertices at shape ends, meeting points and the route's
// origin and goal, joints along the shapes between them, and the shortest route lengths
// from the origin. Owns its vertices and joints; the shapes and meeting points belong to
// the document and must outlive the network's use of them.
class TVertexNetwork {
public:
    // AIntersections is the document's list of meeting points (TIntersections::items()).
    TVertexNetwork(const TShapeList& APathList, const std::vector<TIntersection>& AIntersections);

    // Builds the graph from rp1 towards rp2 and computes the shortest route lengths; true
    // when the goal became a vertex. Then EndVertex()->FMinDist is the route length.
    bool dpConnect(TPointF rp1, TPointF rp2);
    // The vertex at Pt (to 0.01 mm), nullptr when none.
    TRouteVertex* GetVertex(TPointF Pt) const;
    // The shapes of the joints of the best route from the origin to vtx, starting at vtx.
    std::vector<TSV_Path*> getActualPathList(const TRouteVertex* vtx) const;
    // The joints of that route in the same order; getActualPath of each gives the pieces.
    std::vector<const TJointInfo*> getRouteJoints(const TRouteVertex* vtx) const;
    void clearAll();

    // Length of shape S between F and T (both on S). `wrapsSeam` asks for the way round a
    // closed outline that passes its seam.
    float calcPathLen(const TSV_Path& S, TPointF F, TPointF T, bool wrapsSeam = false) const;
    // The places a route may use at p (document order: shape ends, then meeting points,
    // then, only when there is neither, the shapes p lies on).
    std::vector<TConnectionPointInfo> searchEdgeAndIntersections(TPointF p) const;
    // Registers every joint with the vertices at both of its ends.
    void checkJoints();

    const std::deque<TRouteQueuePair>& VertexQueue() const { return FVertexQueue; }
    TRouteVertex* StartVertex() const { return FStartVertex; }
    TRouteVertex* EndVertex() const { return FEndVertex; }
    const std::vector<std::unique_ptr<TJointInfo>>& Joints() const { return FJoints; }
    const std::vector<std::unique_ptr<TRouteVertex>>& Vertices() const { return FVertices; }

private:
    // What the graph needs of one shape, computed once per query; the outline's pieces
    // only for the shapes a route reaches.
    struct TShapeInfo {
        bool Routable = false; // may carry a route at all
        TPointF Start, End;    // ends of the outline as drawn
        bool HasGeometry = false;
        bool Closed = false; // the outline returns to its start
        std::vector<TInterval> Intervals;
        double Total = 0;
    };
    using TCellKey = std::pair<long long, long long>;

    const TShapeInfo& infoOf(const TSV_Path& S) const;
    const TShapeInfo& geometryOf(const TSV_Path& S) const;
    void indexDocument() const;
    TRouteVertex* findOrAddVertex(TPointF p);
    void buildGraph(TPointF origin, TPointF goal);
    void runShortestRoutes();

    std::vector<std::unique_ptr<TRouteVertex>> FVertices;
    std::deque<TRouteQueuePair> FVertexQueue;
    const TShapeList* FPathList;
    std::vector<std::unique_ptr<TJointInfo>> FJoints;
    const std::vector<TIntersection>* FIntersections;
    TRouteVertex* FStartVertex = nullptr;
    TRouteVertex* FEndVertex = nullptr;

    std::map<std::pair<double, double>, TRouteVertex*> FVertexIndex;
    mutable std::unordered_map<const TSV_Path*, TShapeInfo> FShapeInfo;
    // Grids of shape ends and meeting points, so finding the places at a point does not
    // scan the whole document for every vertex of a large connected outline.
    mutable std::map<TCellKey, std::vector<size_t>> FEndCells;
    mutable std::map<TCellKey, std::vector<size_t>> FMeetCells;
    mutable std::unordered_set<const TSV_Path*> FInDocument;
    mutable bool FIndexed = false;
};

// One shape end (or meeting point) that moves with a drag of a shared end; filled and used
// by the editor's dragging.
struct TEdgeDraggingInfo {
    bool FDraggingStartPt = false;
    bool FDraggingEndPt = false;
    std::optional<TIntersection> FIntersection;
    TSV_Path* FSVPath = nullptr;
    float FDistance = 0; // of that end from the point the user grabbed
};

// Adds to `list`, once each and after what it already holds, every document shape that
// meets `shape` at a touch (and at a crossing too with `includeCrossings`). Meeting points
// naming a shape that is no longer in the document are ignored.
void touchingShapesOf(const TSV_Path& shape, const TShapeList& doc,
                      const std::vector<TIntersection>& intersections, std::vector<TSV_Path*>& list,
                      bool includeCrossings);

// Joins shapes into one compound path (type "OTHER"): chains of LINE, BEZIER and ARC
// shapes whose ends touch become subpaths, circles become four quarter curves, other shapes
// keep their own outline; OTHER shapes and dimension lines are left out. The new shape
// takes `lv` and one id from `nextId`; `moveToOrigin` moves its bounds' top-left corner to
// (0, 0), `closeLoops` closes chains that end where they began. The given shapes are not
// changed. nullptr when nothing could be written; TPathTextError when a shape holds
// coordinates that are not numbers.
std::unique_ptr<TSV_Path> joinShapesToPath(const std::vector<const TSV_Path*>& shapes,
                                           bool moveToOrigin, bool closeLoops,
                                           const TLineValues& lv,
                                           const std::function<int()>& nextId);
inline std::unique_ptr<TSV_Path> joinShapesToPath(const std::vector<TSV_Path*>& shapes,
                                                  bool moveToOrigin, bool closeLoops,
                                                  const TLineValues& lv,
                                                  const std::function<int()>& nextId) {
    return joinShapesToPath(std::vector<const TSV_Path*>(shapes.begin(), shapes.end()),
                            moveToOrigin, closeLoops, lv, nextId);
}

// Appends to `list` one LINE per line-to and one BEZIER per curve of `data`, scaled by
// `scale` about the origin, each with `lv`, a new id from `nextId` and `groupId`. Close
// entries add no shape; a zero-length segment adds none either.
void splitPathIntoShapes(const TPathData& data, std::vector<std::unique_ptr<TSV_Path>>& list,
                         float scale, int groupId, const TLineValues& lv,
                         const std::function<int()>& nextId);
