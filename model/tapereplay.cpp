// SPDX-License-Identifier: GPL-3.0-or-later
#include "tapereplay.h"

namespace talvo {

namespace {

// Turns a finished flight into a tape, and flies a tape again to see whether it ends the same way.
// Both paths go through tapeEnding, which joins the run's outcome and tick count to a checksum of
// the final flight, so recording and replay are measured alike. A replay begins with a fresh game
// built from the tape's level, grades, map and seed, then feeds it the taped presses.
class Fnv1a
{
public:
    // The `bytes` low bytes of `value`, the lowest first.
    void add(uint64_t value, int32_t bytes)
    {
        for (int32_t i = 0; i < bytes; ++i) {
            // Shifting picks the bytes by value, so the machine's byte order plays no part: 0x0102
            // over two bytes adds 0x02, then 0x01.
            m_hash ^= (value >> (8 * i)) & 0xff;
            m_hash *= kPrime;
        }
    }
    void add(int32_t value) { add(uint32_t(value), 4); }
    uint64_t hash() const { return m_hash; }

private:
    static constexpr uint64_t kPrime = 1099511628211ULL;
    uint64_t m_hash = 14695981039346656037ULL;
};

TapeOutcome tapeOutcome(const FlightRun &run)
{
    // Tested before the outcome, so a run that was quit is taped as Quit whatever its outcome
    // says.
    if (run.quit)
        return TapeOutcome::Quit;
    switch (run.outcome) {
    case Outcome::Won:
        return TapeOutcome::Won;
    case Outcome::Lost:
        return TapeOutcome::Lost;
    case Outcome::Completed:
        return TapeOutcome::Completed;
    case Outcome::None:
        break;
    }
    return TapeOutcome::Unfinished;
}

bool onTape(int32_t keyCode)
{
    return keyCode == kRecordedEscape || recordedDirection(keyCode).has_value();
}

std::string mismatch(const TapeEnding &recorded, const TapeEnding &reached)
{
    return "it reached " + describeEnding(reached) + ", not " + describeEnding(recorded);
}

} // namespace

uint64_t flightChecksum(const Flight &flight)
{
    Fnv1a fnv;
    for (const uint8_t code : flight.map)
        fnv.add(code, 1);
    // The order and width of these fields are part of the checksum: moving, adding or dropping one
    // makes tapes already written disagree with their replay.
    for (const int32_t field :
         {flight.vessel.x, flight.vessel.y, flight.vessel.dx, flight.vessel.dy, flight.goalX,
          flight.goalY, flight.level, flight.nearRange, flight.farRange, flight.lastBot,
          flight.fuel, flight.fuelCost, flight.fuelGrade, flight.shield, flight.shieldLoss})
        fnv.add(field);
    for (const Bot &bot : flight.bots) {
        for (const int32_t field : {bot.x, bot.y, bot.dx, bot.dy})
            fnv.add(field);
    }
    for (const Sensing sensing : flight.sensing)
        fnv.add(uint8_t(sensing), 1);
    fnv.add(uint8_t(flight.frame), 1);
    fnv.add(flight.random.state(), 8);
    return fnv.hash();
}

TapeEnding tapeEnding(const FlightRun &run, const Flight &flight)
{
    return {tapeOutcome(run), run.ticks, flightChecksum(flight)};
}

Tape recordTape(const Game &flown, uint64_t seed, std::span<const KeyPress> presses,
                const FlightRun &run)
{
    Tape tape;
    tape.map = flown.flight().map;
    tape.level = flown.flight().level;
    tape.grades = flown.record().grades();
    tape.seed = seed;
    for (const KeyPress &press : presses) {
        // A press at exactly run.ticks stays, because the Escape that quits a flight carries the
        // tick it ends at.
        if (press.tick <= run.ticks && onTape(press.keyCode))
            tape.presses.push_back(press);
    }
    tape.ending = tapeEnding(run, flown.flight());
    return tape;
}

CampaignRecord tapeRecord(const Tape &tape)
{
    const Grades &grades = tape.grades;
    return CampaignRecord{tape.level, grades.sensor, grades.fuel, grades.shield, true};
}

// A flight quit after 40 ticks is flown for 41, one won after 513 for 513.
int32_t ticksToFly(const TapeEnding &ending)
{
    // Escape lands before the tick the flight ends at, so a tape that quit flies into that tick
    // to see it land.
    return ending.outcome == TapeOutcome::Quit ? ending.ticks + 1 : ending.ticks;
}

TapeReplay replayTape(const Tape &tape)
{
    Game game(tapeRecord(tape));
    game.startLevelOnMap(tape.map, tape.seed);
    const FlightRun run = flyFlight(game, tape.presses, ticksToFly(tape.ending));
    TapeReplay replay{tapeEnding(run, game.flight()), {}};
    // Outcome, ticks and checksum must all agree, so a win at the right tick with a different
    // final state is still a mismatch.
    if (replay.reached != tape.ending)
        replay.mismatch = mismatch(tape.ending, replay.reached);
    return replay;
}

} // namespace talvo
