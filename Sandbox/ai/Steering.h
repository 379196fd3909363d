#pragma once
// Steering: the small, pure pieces of how an enemy turns its wants into a
// velocity. Enemies::Update runs them once per active frame (see Enemies.h);
// each is a function of positions and velocities only, so it can be checked
// without a world. Units: positions in world units, velocities and forces in
// world units per 100 ms.
//
// The forces are summed in a fixed order of priority into a budget of
// maxForce (the prioritised, truncated running sum): a force that does not
// fit the remaining budget is cut to it and ends the sum.
//
// None of these returns NaN or infinity: where a direction is undefined (two
// points in one place, a zero velocity) the force is zero.
#include <glm/glm.hpp>

namespace grm {
class World;
}

// Below this remaining budget nothing more is added to the sum.
constexpr float kSteeringBudgetEpsilon = 0.01f;
// A sum whose squared length is below this is carried into the next frame
// instead of being applied.
constexpr float kSteeringApplyThresholdSq = 0.1f;
// Squared lengths at or below this count as zero (no direction).
constexpr float kZeroLengthSq = 1e-12f;

// Adds as much of force to accumulated as the budget maxForce leaves;
// true when all of it fitted (the sum may go on).
inline bool AccumulateForce(glm::vec2& accumulated, glm::vec2 force, float maxForce);
// The same for a run of forces into one sum: sumLength is the length of
// accumulated, negative while unknown; a zero force leaves both as they are,
// so a run of zero forces needs the length once.
inline bool AccumulateForce(glm::vec2& accumulated, glm::vec2 force, float maxForce, float& sumLength);

// Turns the sum into a change of velocity: when |accumulated|^2 reaches the
// threshold, steer = accumulated - velocity (at most maxForce long),
// velocity += steer / mass, velocity is cut to maxSpeed and the sum is
// cleared (returns true). Otherwise both stay and the sum carries over.
bool ApplySteeringForce(glm::vec2& velocity, glm::vec2& accumulated, float maxForce, float mass, float maxSpeed);

// One mate's share of the separation force: (own - other) / |own - other|^2;
// zero when both stand in one place.
inline glm::vec2 SeparationFrom(glm::vec2 ownPosition, glm::vec2 otherPosition);
// Average velocity of the others minus the own velocity; zero without others.
inline glm::vec2 AlignmentForce(glm::vec2 othersVelocitySum, int others, glm::vec2 ownVelocity);
// Unit vector toward the others' centre minus the own velocity; zero without
// others or when the centre lies on the own position.
inline glm::vec2 CohesionForce(glm::vec2 othersPositionSum, int others, glm::vec2 ownPosition, glm::vec2 ownVelocity);

// The avoidance force for a feeler (unit direction, feelerLength long) that
// hit a wall at distance t on a face with outward normal: direction x t +
// normal x (feelerLength - t + wallWidth), less any component into the wall
// (against normal), which a hit deep into the feeler would otherwise have.
glm::vec2 WallAvoidanceForce(glm::vec2 direction, float t, glm::vec2 normal, float feelerLength, float wallWidth);

// The three wall feelers of an enemy.
struct Feelers {
    float length = 32.0f;     // forward feeler, world units
    float sideLength = 16.0f; // the two feelers at +-45 degrees, world units
};

// Casts the feelers from centre along the velocity's heading (forward first,
// then +45 degrees, then -45 degrees; the first that hits a wall counts, a
// feeler that meets something else hands over to the next) and returns the
// avoidance force of that feeler's own direction and length for the wall it
// hit, ignoring a wall that lies farther than the target (targetDistanceSq,
// squared world units). wallSeen becomes true when a wall gives a force and
// false when no feeler hits anything; it stays as it was when the feelers
// hit only other things or the wall lies beyond the target. A zero velocity
// casts nothing and sees no wall.
glm::vec2 WallAvoidance(const grm::World& world, glm::vec2 centre, glm::vec2 velocity, const Feelers& feelers,
                        float targetDistanceSq, bool& wallSeen);

// How far from the centre a wall can matter to the feelers (world units):
// the longest feeler, and one cell for where the grid walk rounds its ends.
float FeelerReach(const Feelers& feelers, float cellSize);

// The unit vector from `from` toward `to`, turned by angle (radians,
// counter-clockwise); `previous` when the two points coincide.
glm::vec2 FacingToward(glm::vec2 from, glm::vec2 to, float angle, glm::vec2 previous);

// Defined here so the per-frame sums over forces and mates inline them.

bool AccumulateForce(glm::vec2& accumulated, glm::vec2 force, float maxForce) {
    float sumLength = -1.0f;
    return AccumulateForce(accumulated, force, maxForce, sumLength);
}

bool AccumulateForce(glm::vec2& accumulated, glm::vec2 force, float maxForce, float& sumLength) {
    if (sumLength < 0.0f) sumLength = glm::length(accumulated);
    const float remaining = maxForce - sumLength;
    if (remaining <= kSteeringBudgetEpsilon) return false;
    // Most forces of a frame are exactly zero (no wall near, no mates):
    // nothing changes and no root is needed.
    if (force.x == 0.0f && force.y == 0.0f) return true;
    const float length = glm::length(force);
    sumLength = -1.0f;
    if (remaining > length) {
        accumulated += force;
        return true;
    }
    accumulated += force / length * remaining;
    return false;
}

glm::vec2 SeparationFrom(glm::vec2 ownPosition, glm::vec2 otherPosition) {
    const glm::vec2 away = ownPosition - otherPosition;
    const float distanceSq = glm::dot(away, away);
    if (distanceSq <= kZeroLengthSq) return glm::vec2(0.0f);
    return away / distanceSq;
}

glm::vec2 AlignmentForce(glm::vec2 othersVelocitySum, int others, glm::vec2 ownVelocity) {
    if (others <= 0) return glm::vec2(0.0f);
    return othersVelocitySum / float(others) - ownVelocity;
}

glm::vec2 CohesionForce(glm::vec2 othersPositionSum, int others, glm::vec2 ownPosition, glm::vec2 ownVelocity) {
    if (others <= 0) return glm::vec2(0.0f);
    const glm::vec2 toCentre = othersPositionSum / float(others) - ownPosition;
    if (glm::dot(toCentre, toCentre) <= kZeroLengthSq) return glm::vec2(0.0f);
    return glm::normalize(toCentre) - ownVelocity;
}
