#pragma once

#include <deque>
#include <utility>

namespace trovex::test {

// The next of a test's scripted answers, front first; `whenEmpty` once they have run out.
template <typename Answer>
Answer takeAnswer(std::deque<Answer>& answers, Answer whenEmpty) {
    if (answers.empty()) {
        return whenEmpty;
    }
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace trovex::test
