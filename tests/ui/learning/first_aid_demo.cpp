// Shows the first-aid page, for looking at it on a display:
//   first_aid_demo [LearningDemo options]
#include "LearningDemo.h"

#include "ui/learning/FirstAidView.h"

int main(int argc, char **argv)
{
    LearningDemo demo(argc, argv, {});
    auto *page = new FirstAidView(demo.model());
    return demo.run(page, &FirstAidView::pageTitle);
}
