#pragma once
// A prompter for the window tests: records every message and answers from queues that the test
// fills beforehand. An unanswered question counts as No or Cancel.

#include <deque>
#include <functional>

#include "ui/mainwindow/prompter.h"

namespace ui {

class ScriptedPrompter : public Prompter {
 public:
  struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon;
  };

  std::vector<Message> messages;  // every message and question, in order
  std::deque<bool> yesNoAnswers;
  std::deque<CheckedAnswer> checkedAnswers;
  std::vector<std::string> checkBoxLabels;  // of every question with a check box, in order
  std::deque<std::vector<std::string>> fileChoices;
  std::deque<std::optional<std::string>> folderChoices;
  std::vector<std::string> folderTitles;
  std::deque<std::vector<core::UserPreset>> keptPresets;      // OK with these; Cancel once empty
  std::vector<std::vector<core::UserPreset>> presetsOffered;  // what each presets dialog began with
  std::deque<appfiles::OutputNaming> keptNamings;             // OK with these; Cancel once empty
  std::vector<NamingExample> namingExamples;  // what each output-names dialog showed
  // Runs before a question is answered, as if the user took time to answer.
  std::function<void()> beforeAnswer;

  void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    messages.push_back({text, caption, icon});
  }

  bool askYesNo(const std::string& text, const std::string& caption) override {
    messages.push_back({text, caption, MessageIcon::Warning});
    if (beforeAnswer) beforeAnswer();
    return takeFront(yesNoAnswers, false);
  }

  CheckedAnswer askYesNoWithCheckBox(const std::string& text, const std::string& caption,
                                     const std::string& checkBoxLabel) override {
    messages.push_back({text, caption, MessageIcon::Warning});
    checkBoxLabels.push_back(checkBoxLabel);
    if (beforeAnswer) beforeAnswer();
    return takeFront(checkedAnswers, CheckedAnswer{});
  }

  std::vector<std::string> chooseFiles() override { return takeFront(fileChoices, {}); }

  std::optional<std::string> chooseFolder(const std::string& title, const std::string&) override {
    folderTitles.push_back(title);
    return takeFront(folderChoices, std::optional<std::string>());
  }

  std::optional<std::vector<core::UserPreset>> editPresets(
      const appfiles::ApplicationFiles&, const std::vector<core::UserPreset>& presets,
      const std::vector<std::string>&) override {
    presetsOffered.push_back(presets);
    if (keptPresets.empty()) return std::nullopt;
    std::vector<core::UserPreset> kept = std::move(keptPresets.front());
    keptPresets.pop_front();
    return kept;
  }

  std::optional<appfiles::OutputNaming> editOutputNaming(const appfiles::ApplicationFiles&,
                                                         const appfiles::OutputNaming&,
                                                         const NamingExample& example) override {
    namingExamples.push_back(example);
    if (keptNamings.empty()) return std::nullopt;
    return takeFront(keptNamings, appfiles::OutputNaming{});
  }

 private:
  template <typename T>
  static T takeFront(std::deque<T>& queue, T whenEmpty) {
    if (queue.empty()) return whenEmpty;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
  }
};

}  // namespace ui
