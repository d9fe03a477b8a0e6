/*
 * Declares the factories of the window test classes and collects their objects in one list for the
 * test main. Each call makes new objects, which the caller has to delete.
 */
#pragma once

#include <QList>
#include <QObject>

// Each test file offers one factory; the test main runs them in this order.
QObject* CreateTextUtilitiesTest();
QObject* CreateMainWindowTest();
QObject* CreateDocumentCommandsTest();
QObject* CreateSolveTest();
QObject* CreateNothingLostTest();
QObject* CreateCommandLineOpenTest();
QObject* CreateFormatsTest();
QObject* CreateGridCopyTest();
QObject* CreateSolutionTableModelTest();
QObject* CreateGrowingPageTest();
QObject* CreateAppearanceTest();
QObject* CreateEquationEditingTest();
QObject* CreateRecentFilesTest();
QObject* CreateBoardTest();

// A test runs only if its factory is listed here; declaring it above is not enough. All objects
// are made before the first test runs.
inline QList<QObject*> CreateUiTests() {
    return {CreateTextUtilitiesTest(), CreateMainWindowTest(), CreateDocumentCommandsTest(), CreateSolveTest(), CreateNothingLostTest(),
            CreateCommandLineOpenTest(), CreateFormatsTest(), CreateGridCopyTest(), CreateSolutionTableModelTest(), CreateGrowingPageTest(),
            CreateAppearanceTest(), CreateEquationEditingTest(),
            CreateRecentFilesTest(), CreateBoardTest()};
}
