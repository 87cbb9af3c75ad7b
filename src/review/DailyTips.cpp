/*
 * Holds the fixed texts offered as daily tips and picks one of them at random. The first call
 * builds the list from a table of string literals, and later calls share that list by reference.
 * The random pick goes through the same accessor and remembers nothing of earlier picks, so the
 * same text may come twice running.
 */
#include "review/SummaryViewModel.h"

#include <QRandomGenerator>

namespace kavri {

// The reference stays valid until static objects are destroyed at exit, so a caller may hold it
// without copying. Nothing can be added or moved through it, so an index names the same text for
// the whole run.
const std::vector<QString>& dailyTips() {
    // Twenty tips and questions for the working day, then thirty quotations with their authors.
    static const std::vector<QString> tips = [] {
        // Neighbouring literals without a comma between them are joined, which is how a long text
        // spans two source lines. A comma forgotten between two entries would therefore merge them
        // silently and leave 49 texts instead of 50. A quotation carries its author in the same
        // string, after two newlines, so a caller gets one text and not a pair.
        const char* const texts[] = {
            "Put your phone in another room for your next focus block and notice how much longer you stay on "
            "task.",
            "Take a five-minute break away from the screen every hour; your eyes and your back will thank "
            "you.",
            "Before you close the laptop, write down the first thing you will do tomorrow morning.",
            "What was the one moment today when you felt most in control of your time?",
            "Which meeting today could have been a message? Consider suggesting that next time.",
            "Drink a glass of water now. Tiredness at the end of the day is often plain thirst.",
            "Plan tomorrow's hardest task for the hour when your energy is usually highest.",
            "What did you learn today that you did not know yesterday? Write it down in one sentence.",
            "Turn off notifications you never act on; every interruption costs minutes of focus to recover.",
            "Who helped you today? A short thank-you message takes a minute and lasts much longer.",
            "Look back at the week: which day felt best, and what was different about it?",
            "A short walk after work helps your mind let go of the day before the evening starts.",
            "Block a slot in tomorrow's calendar for deep work before the meetings claim it.",
            "What is one thing you could stop doing next week to make room for what matters?",
            "End the day by tidying your desk and closing every tab; tomorrow starts on a clean slate.",
            "Did you take a proper lunch break today? If not, plan one for tomorrow and keep it.",
            "Name one small win from today. Progress is easier to see when you write it down.",
            "If a task keeps moving from day to day, split it into a first step that takes ten minutes.",
            "How much of today went to work you chose, and how much to work that chose you?",
            "Sleep is part of the job: protect the hour before bed from screens whenever you can.",
            "It is not that we have a short time to live, but that we waste a lot of it.\n\nSeneca",
            "The impediment to action advances action. What stands in the way becomes the way.\n\nMarcus "
            "Aurelius",
            "Well done is better than well said, and a thing done is better than a thing "
            "planned.\n\nBenjamin Franklin",
            "Dost thou love life? Then do not squander time, for that is the stuff life is made "
            "of.\n\nBenjamin Franklin",
            "We are what we repeatedly do. Excellence, then, is not an act, but a habit.\n\nWill Durant",
            "Nothing is particularly hard if you divide it into small jobs.\n\nHenry Ford",
            "The secret of getting ahead is getting started.\n\nMark Twain",
            "It does not matter how slowly you go as long as you do not stop.\n\nConfucius",
            "Simplicity is the ultimate sophistication.\n\nLeonardo da Vinci",
            "Knowing is not enough; we must apply. Willing is not enough; we must do.\n\nJohann Wolfgang von "
            "Goethe",
            "Do not wait to strike till the iron is hot, but make it hot by striking.\n\nWilliam Butler "
            "Yeats",
            "The woods are lovely, dark and deep, but I have promises to keep.\n\nRobert Frost",
            "Energy and persistence conquer all things.\n\nBenjamin Franklin",
            "He who has a why to live can bear almost any how.\n\nFriedrich Nietzsche",
            "Life is really simple, but we insist on making it complicated.\n\nConfucius",
            "Begin at once to live, and count each separate day as a separate life.\n\nSeneca",
            "Very little is needed to make a happy life; it is all within yourself.\n\nMarcus Aurelius",
            "Action is the foundational key to all success.\n\nPablo Picasso",
            "What we achieve inwardly will change outer reality.\n\nPlutarch",
            "Rest is not idleness, and to lie sometimes on the grass on a summer day is by no means a waste "
            "of time.\n\nJohn Lubbock",
            "The way to get started is to quit talking and begin doing.\n\nWalt Disney",
            "Pleasure in the job puts perfection in the work.\n\nAristotle",
            "Great things are done by a series of small things brought together.\n\nVincent van Gogh",
            "Where there is no struggle, there is no strength.\n\nOprah Winfrey",
            "You miss one hundred percent of the shots you never take.\n\nWayne Gretzky",
            "In the middle of difficulty lies opportunity.\n\nAlbert Einstein",
            "Be not afraid of going slowly; be afraid only of standing still.\n\nChinese proverb",
            "Luck is what happens when preparation meets opportunity.\n\nSeneca",
            "Our greatest glory is not in never falling, but in rising every time we fall.\n\nConfucius",
            "The journey of a thousand miles begins with one step.\n\nLao Tzu",
        };
        // Runs once, as part of initialising the static above; if several threads make the first
        // call together, the language makes the others wait for it.
        std::vector<QString> list;
        // The loop takes its length from the array, so adding or removing a text needs no count
        // changed here. The bytes are read as UTF-8, which any non-ASCII character in the table
        // has to follow.
        for (const char* text : texts)
            list.push_back(QString::fromUtf8(text));
        return list;
    }();
    return tips;
}

QString randomDailyTip() {
    const auto& tips = dailyTips();
    // The upper limit is excluded: 50 entries give an index from 0 to 49. The list must keep at
    // least one entry, or no index would be valid. The cast selects the int overload, as a size_t
    // could fit several equally well. The system generator takes no seed, so the sequence of picks
    // cannot be replayed.
    return tips[QRandomGenerator::system()->bounded(int(tips.size()))];
}

} // namespace kavri
