/*
 * Finds the contact between a capsule and a triangle in closed form, treating the capsule as its
 * axis segment with a radius around it. collide moves the axis into the triangle's space, looks
 * for the nearest pair of points between the two, and itself adds at most one contact along the
 * line joining them. Where no such line gives a usable direction, as when the axis crosses the
 * face or the triangle has no area, the pair goes to the fallback algorithm. Body 0 must be the
 * capsule and body 1 the triangle, since their shapes are cast unchecked.
 */
#include "platform/physics/CapsuleTriangleAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <new>

namespace kr {
namespace {

// Units: the two ends of the axis this close to the same height over a face count as lying level on it.
constexpr btScalar kLevel = 1e-4f;

// The point of triangle abc nearest to p (by regions of the triangle's vertices, edges and face).
btVector3 nearestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // d1 to d6 project p, seen from each corner, onto the two edges that leave a. Each edge is
    // tested only after both its corners have been ruled out, so the order of the tests matters.
    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ap = p - a;
    const btScalar d1 = ab.dot(ap);
    const btScalar d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp);
    const btScalar d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        // With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-1,0), d1 is 4 and d3 is -12, so
        // the fraction is 0.25 and the result (1,0,0).
        return a + ab * (d1 / (d1 - d3));
    }
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp);
    const btScalar d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // p lies over the face: va, vb and vc are the weights of a, b and c, and dividing by their sum
    // makes them add up to 1.
    const btScalar denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// The nearest points of segments p1q1 and p2q2.
void nearestOfSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& on1, btVector3& on2) {
    const btVector3 d1 = q1 - p1;
    const btVector3 d2 = q2 - p2;
    const btVector3 r = p1 - p2;
    const btScalar a = d1.length2();
    const btScalar e = d2.length2();
    const btScalar f = d2.dot(r);
    btScalar s = 0;
    btScalar t = 0;
    // Squared lengths become divisors below, so a segment that is just a point is handled apart
    // and keeps its fraction at 0. A capsule without a cylinder gives such a segment.
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) {
        on1 = p1;
        on2 = p2;
        return;
    }
    if (a <= SIMD_EPSILON) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denominator = a * e - b * b;
            // Parallel segments can make the denominator 0; s then starts at 0 and t is worked out
            // from it.
            s = denominator > 0 ? btClamped((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            // When t falls off an end of the second segment it is pinned there, and s must be
            // solved again for that end, or the pair would not be the nearest.
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    on1 = p1 + d1 * s;
    on2 = p2 + d2 * t;
}

// Whether segment pq passes through (or lies in the plane of) triangle abc, whose normal is n.
bool segmentMeetsTriangle(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                          const btVector3& c, const btVector3& n) {
    const btScalar dp = n.dot(p - a);
    const btScalar dq = n.dot(q - a);
    if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0)) {
        return false;
    }
    if (dp == dq) {
        return true; // in the plane: leave it to the general algorithm
    }
    // The signs differ or one value is zero, so the fraction stays within 0 to 1: dp = 3 and dq =
    // -1 put x at 0.75 of the way from p to q.
    const btVector3 x = p + (q - p) * (dp / (dp - dq));
    const btVector3 na = (b - a).cross(x - a);
    const btVector3 nb = (c - b).cross(x - b);
    const btVector3 nc = (a - c).cross(x - c);
    // x is inside when it lies on the inner side of all three edges; a point exactly on an edge
    // counts as meeting.
    return na.dot(n) >= 0 && nb.dot(n) >= 0 && nc.dot(n) >= 0;
}

void processWithFallback(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                         const btDispatcherInfo& dispatchInfo, btManifoldResult* result,
                         btDispatcher* dispatcher, btPersistentManifold* manifold,
                         btCollisionAlgorithmCreateFunc* fallback) {
    btCollisionAlgorithmConstructionInfo info(dispatcher, -1);
    info.m_manifold = manifold;
    btCollisionAlgorithm* general = fallback->CreateCollisionAlgorithm(info, body0, body1);
    general->processCollision(body0, body1, dispatchInfo, result);
    // The object lives in the dispatcher's memory, so it is destroyed by hand first and its memory
    // handed back after, never with delete.
    general->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(general);
}

} // namespace

btCollisionAlgorithm*
CapsuleTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                               const btCollisionObjectWrapper* /*body0*/,
                                                               const btCollisionObjectWrapper* /*body1*/) {
    // Bullet returns an algorithm's memory through the dispatcher, so it has to come from there
    // too.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleTriangleAlgorithm));
    return new (memory) CapsuleTriangleAlgorithm(info, fallback);
}

CapsuleTriangleAlgorithm::CapsuleTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                   btCollisionAlgorithmCreateFunc* fallback)
    : btCollisionAlgorithm(info), fallback_(fallback), manifold_(info.m_manifold) {}

void CapsuleTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1,
                                                const btDispatcherInfo& dispatchInfo,
                                                btManifoldResult* result) {
    collide(body0, body1, dispatchInfo, result, m_dispatcher, manifold_, fallback_);
}

void CapsuleTriangleAlgorithm::collide(const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1,
                                       const btDispatcherInfo& dispatchInfo, btManifoldResult* result,
                                       btDispatcher* dispatcher, btPersistentManifold* manifold,
                                       btCollisionAlgorithmCreateFunc* fallback) {
    const auto* capsule = static_cast<const btCapsuleShape*>(body0->getCollisionShape());
    const auto* triangle = static_cast<const btTriangleShape*>(body1->getCollisionShape());
    // The capsule's axis in the triangle's space, where the triangle's corners are stored.
    const btTransform& meshPlacement = body1->getWorldTransform();
    const btTransform toMesh = meshPlacement.inverseTimes(body0->getWorldTransform());
    // The axis is centred on the capsule's origin, so its ends lie at minus and plus the half
    // height; the caps are covered by the radius later.
    btVector3 halfAxis(0, 0, 0);
    halfAxis[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 p = toMesh * -halfAxis;
    const btVector3 q = toMesh * halfAxis;
    const btVector3& a = triangle->m_vertices1[0];
    const btVector3& b = triangle->m_vertices1[1];
    const btVector3& c = triangle->m_vertices1[2];
    // Left unnormalised: its squared length is four times the squared area, which exposes a flat
    // triangle before anything divides by it.
    const btVector3 n = (b - a).cross(c - a);
    if (n.length2() <= SIMD_EPSILON || segmentMeetsTriangle(p, q, a, b, c, n)) {
        processWithFallback(body0, body1, dispatchInfo, result, dispatcher, manifold, fallback);
        return;
    }

    // Nearest of: each end of the axis to the face, the axis to each edge.
    btVector3 bestOnAxis = p;
    btVector3 bestOnTriangle = nearestOnTriangle(p, a, b, c);
    btScalar best = (bestOnAxis - bestOnTriangle).length2();
    // Replaces the pair only when the new one is strictly nearer, so on a tie the earlier
    // candidate stays.
    const auto consider = [&](const btVector3& onAxis, const btVector3& onTriangle) {
        const btScalar d = (onAxis - onTriangle).length2();
        if (d < best) {
            best = d;
            bestOnAxis = onAxis;
            bestOnTriangle = onTriangle;
        }
    };
    consider(q, nearestOnTriangle(q, a, b, c));
    const btVector3* corners[3] = {&a, &b, &c};
    // The ends alone are not enough: a capsule lying across an edge can be nearest somewhere in
    // the middle of its axis.
    for (int e = 0; e < 3; ++e) {
        btVector3 onAxis;
        btVector3 onEdge;
        nearestOfSegments(p, q, *corners[e], *corners[(e + 1) % 3], onAxis, onEdge);
        consider(onAxis, onEdge);
    }

    // Lying level on the face, the capsule touches it along a stretch of its axis, not at one point:
    // GJK stops somewhere inside that stretch, so the points of two triangles under one kart lie apart
    // and the manifold keeps both. The middle of the stretch does the same; an end of the axis would
    // put both triangles' points at that end, where the manifold takes them for one.
    const btVector3 unitNormal = n / btSqrt(n.length2());
    const btScalar heightP = unitNormal.dot(p - a);
    const btScalar heightQ = unitNormal.dot(q - a);
    // Equal heights mean the axis is level; a best distance equal to that height means it is
    // nearest to the face itself, not to an edge off to the side.
    if (btFabs(heightP - heightQ) <= kLevel && btFabs(btSqrt(best) - btFabs(heightP)) <= kLevel) {
        btScalar from = 0;
        btScalar to = 1;
        for (int e = 0; e < 3 && from <= to; ++e) {
            const btVector3& start = *corners[e];
            const btVector3 inward = unitNormal.cross(*corners[(e + 1) % 3] - start);
            const btScalar fp = inward.dot(p - start);
            const btScalar fq = inward.dot(q - start);
            // The whole axis is outside this edge: an empty range ends the loop and leaves the
            // pair found above in place.
            if (fp < 0 && fq < 0) {
                from = 1;
                to = 0;
            } else if (fp < 0) {
                // Clips the axis where it crosses the edge: fp = -1 and fq = 3 move the start to
                // 0.25, while fp = 3 and fq = -1 move the end to 0.75.
                from = btMax(from, fp / (fp - fq));
            } else if (fq < 0) {
                to = btMin(to, fp / (fp - fq));
            }
        }
        if (from <= to) {
            bestOnAxis = p + (q - p) * ((from + to) * 0.5f);
            bestOnTriangle = bestOnAxis - unitNormal * unitNormal.dot(bestOnAxis - a);
            best = (bestOnAxis - bestOnTriangle).length2();
        }
    }

    const btScalar radius = capsule->getRadius();
    const btScalar margin = triangle->getMargin();
    // Contacts are accepted a little before touching, up to the manifold's breaking threshold.
    // Comparing squares puts off the square root until a pair is near enough.
    const btScalar reach = radius + margin + result->getPersistentManifold()->getContactBreakingThreshold();
    if (best > reach * reach) {
        return;
    }
    const btScalar distance = btSqrt(best);
    if (distance <= SIMD_EPSILON) {
        processWithFallback(body0, body1, dispatchInfo, result, dispatcher, manifold, fallback);
        return;
    }
    // Points from the triangle to the capsule, as addContactPoint expects for body 1, and is only
    // rotated because it is a direction.
    const btVector3 normal = meshPlacement.getBasis() * ((bestOnAxis - bestOnTriangle) / distance);
    const btVector3 pointOnTriangle = meshPlacement * bestOnTriangle + normal * margin;
    // The depth is negative on overlap: distance 0.4, radius 0.5 and margin 0.04 give -0.14.
    result->addContactPoint(normal, pointOnTriangle, distance - radius - margin);
}

} // namespace kr
