#include <QApplication>

#include <gtest/gtest.h>

// Widgets need one application object, made before the first test and gone
// before the process ends.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
