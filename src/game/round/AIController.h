// A bot racer: after each drop of the timer's points (to 3, 2 and 1) it makes an answer attempt after a
// short random delay, until it has answered. An attempt answers with the bot's strength as chance, and
// an answer is right with one and a half times that chance; after the drop to 1 it always answers right.
#pragma once

#include <functional>

#include "engine/Behaviour.h"

namespace game {

class AnswersController;
class FastButtonController;
class TimerController;

class AIController : public engine::Behaviour {
  public:
    FastButtonController* fastButtonController = nullptr;
    // The bot's position in DataLevel::players (also its Player::index): 1 or 2.
    int indexBot = 1;
    AnswersController* answersController = nullptr;
    TimerController* timerController = nullptr;

    // Reads the timer's points and the bot's strength (after the game manager has built the level).
    void Start() override;
    // Watches the timer's points and schedules an attempt when they drop to a new value above 0.
    void Tick() override;

    // One answer attempt decided with the points value `counterPoints`. Does nothing once the bot has
    // answered in this question.
    void SelectAnswer(int counterPoints);
    // Prepares the bot for the next question (call after the timer has been reset to 4 points).
    void ResetAI();
    float GetRandomValue() const;
    // Calls `action` once after `duration` seconds of game time.
    void DelayTask(float duration, std::function<void()> action);

    bool HasAnswered() const { return _answerSelected; }

    // Attempt delays in seconds, normal and fast mode.
    static constexpr float MIN_DELAY = 0.25f, MAX_DELAY = 1.5f;
    static constexpr float MIN_FAST_DELAY = 0.1f, MAX_FAST_DELAY = 0.35f;

  private:
    void OnPointsChanged();

    bool _answerSelected = false;
    int _previousPoints = 0;
    int _power = 0;
};

}  // namespace game
