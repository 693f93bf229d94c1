#pragma once

#include "editor/CanvasInput.h"
#include "editor/Edit.h"
#include "editor/SV_Editor.h"

#include <gtest/gtest.h>

#include <filesystem>

// A session with scripted answers and helpers to draw on it the way commands do.
class EditorTest : public ::testing::Test {
protected:
    TScriptedPrompts prompts;
    TSV_Editor ed{prompts};

    TSV_Path& line(TPointF a, TPointF b, int layer = -1) {
        auto s = ed.newShape();
        s->drawLinePath(a, b);
        return ed.addShape(s, layer < 0 ? ed.FActiveLayer : layer);
    }
    TSV_Path& circle(TPointF c, float d, int layer = -1) {
        auto s = ed.newShape();
        s->drawEllipsePath(c, d, d);
        return ed.addShape(s, layer < 0 ? ed.FActiveLayer : layer);
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& s : ed.PathList.shapes())
            out.push_back(s->FID);
        return out;
    }
    size_t meetingPoints() { return ed.FCrossings.intersections().count(); }
    // Every shape removed through one edit, as a command would (the undo history keeps
    // the records it still refers to).
    void removeAllShapes() {
        TEdit edit(ed);
        std::vector<TSV_Path*> all;
        for (const auto& s : ed.PathList.shapes())
            all.push_back(s.get());
        for (TSV_Path* s : all)
            edit.remove(*s);
        edit.commit();
    }

    // The mouse as the window moves it: millimetres through the session's view.
    TPointF screenAt(TPointF mm) const { return ed.FViewState.realToScreen(mm); }
    void clickMm(TPointF mm, TModifiers mods = {}) {
        TMouseEvent ev{screenAt(mm), TMouseButton::Left, mods};
        ed.input().mouseMove(ev);
        ed.input().mouseDown(ev);
        ed.input().mouseUp(ev);
    }
    // Chooses the tool and clicks the points in order.
    void clickAll(TToolKind tool, std::initializer_list<TPointF> mm) {
        ed.input().selectTool(tool);
        for (TPointF p : mm)
            clickMm(p);
    }
    std::vector<TSV_Path*> shapesOfType(const char* type) {
        std::vector<TSV_Path*> out;
        for (const auto& s : ed.PathList.shapes())
            if (s->isType(type))
                out.push_back(s.get());
        return out;
    }

    std::filesystem::path tempDir() {
        if (FDir.empty()) {
            FDir = std::filesystem::temp_directory_path() /
                   ("sorvik_editor_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(FDir);
        }
        return FDir;
    }
    void TearDown() override {
        if (!FDir.empty())
            std::filesystem::remove_all(FDir);
    }

private:
    std::filesystem::path FDir;
};
