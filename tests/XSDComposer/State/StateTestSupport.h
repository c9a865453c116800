#pragma once

#include "XSDComposer/State/ComposerState.h"
#include "XSDComposer/State/MainThreadTimer.h"

#include "../Model/FactoryTestSupport.h"

#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XSDParser.h"
#include "XMLApiKit/XSDSchemaNode.h"

#include <QPainter>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vimbo_test {

// A timer whose clock moves only when the test says so.
class ManualMainThreadTimer final : public XSDComposer::MainThreadTimer {
public:
    TaskID schedule(std::chrono::nanoseconds delay, std::function<void()> work) override {
        const TaskID task = ++lastTask_;
        tasks_.emplace(task, Task{now_ + delay, std::move(work)});
        return task;
    }
    void cancel(TaskID task) override { tasks_.erase(task); }

    // Moves the clock on, running each task that falls due, in the order of their
    // times, as the clock passes them.
    void advance(std::chrono::nanoseconds by) {
        const auto end = now_ + by;
        while (true) {
            auto next = tasks_.end();
            for (auto task = tasks_.begin(); task != tasks_.end(); ++task)
                if (task->second.due <= end && (next == tasks_.end() || task->second.due < next->second.due)) next = task;
            if (next == tasks_.end()) break;
            now_ = std::max(now_, next->second.due);
            auto work = std::move(next->second.work);
            tasks_.erase(next);
            work();
        }
        now_ = end;
    }
    void advance(double seconds) {
        advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    }
    std::size_t pendingCount() const { return tasks_.size(); }

private:
    struct Task {
        std::chrono::nanoseconds due;
        std::function<void()> work;
    };
    TaskID lastTask_ = 0;
    std::chrono::nanoseconds now_{0};
    std::map<TaskID, Task> tasks_;
};

// A composer state holding a schema text, loaded as the host loads it, with an undo
// stack of its own.
struct LoadedComposer {
    XSDComposer::ComposerState state;
    QUndoStack undoStack;
    std::vector<std::string> hostTexts; // every text the host was handed

    explicit LoadedComposer(const std::string& text, bool withUndo = true) {
        state.setSourceText(text);
        if (withUndo) state.setUndoManager(&undoStack);
        state.setOnSourceTextChanged([this](const std::string& changed) { hostTexts.push_back(changed); });
        auto document = XMLApiKit::XMLDOMParser::parse(text);
        auto schema = XMLApiKit::XSDParser::parse(document);
        XMLApiKit::XSDSchemaNode node(document.root);
        state.load(schema, std::move(document), node);
    }

    // The global definition with the key (the top level only).
    XSDComposer::SchemaNodeRef global(std::string_view key) const {
        for (const auto& node : state.globalDefinitions())
            if (node->stateKey() == key) return node;
        return nullptr;
    }
};

// What the canvas will give the export: here, a box for each laid-out frame under the
// active root, within a margin of 20 points.
class PlaceholderDrawing final : public XSDComposer::ExportDrawing {
public:
    explicit PlaceholderDrawing(std::vector<QRectF> frames) : frames_(std::move(frames)) {}

    std::optional<QRectF> exportContentBounds() const override {
        if (frames_.empty()) return std::nullopt;
        QRectF bounds = frames_.front();
        for (const auto& frame : frames_) bounds = bounds.united(frame);
        return bounds.adjusted(-20, -20, 20, 20);
    }
    void drawForExport(QPainter& painter) const override {
        painter.setPen(QPen(Qt::darkGray, 1.5));
        painter.setBrush(QColor(70, 130, 200));
        for (const auto& frame : frames_) painter.drawRoundedRect(frame, 8, 8);
    }

private:
    std::vector<QRectF> frames_;
};

// The save panel and alert of an export, answered by the test.
class RecordingExportPrompts final : public XSDComposer::ComposerExportPrompts {
public:
    std::optional<std::filesystem::path> answer;
    std::vector<std::pair<FileType, QString>> panels;
    std::vector<std::string> alerts;

    std::optional<std::filesystem::path> chooseExportFile(FileType type, const QString& proposedName) override {
        panels.emplace_back(type, proposedName);
        return answer;
    }
    void showExportError(const XSDComposer::ComposerExportError& error) override {
        alerts.push_back(error.errorDescription());
    }
};

} // namespace vimbo_test
