#pragma once

namespace quorvane {
// Ids of the dialog templates and of the controls that the code addresses.

// Dialog templates.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_QUORVANE_DIALOG = 102;
constexpr int IDD_DATASET_INFO = 129;
constexpr int IDD_INITIALIZATION = 130;
constexpr int IDD_ERRCOR_INIT = 1038;
constexpr int IDD_ITER_X_RANGE = 136;
constexpr int IDD_MULTIPLIER = 137;
constexpr int IDD_TEST_1D = 138;
constexpr int IDD_TEST_2D = 139;
constexpr int IDD_ONLINE_TRAINING = 140;
constexpr int IDD_ITER_Y_RANGE = 1039;
constexpr int IDD_SUMMARY_Y_RANGE = 1040;

// Popup menus of the plots and their commands.
constexpr int IDR_ITERATION_MENU = 134;
constexpr int IDR_SUMMARY_MENU = 135;
constexpr int ID_ITER_X_RANGE = 32771;
constexpr int ID_SUMMARY_X_RANGE = 32772;
constexpr int ID_ITER_Y_RANGE = 32773;
constexpr int ID_SUMMARY_Y_RANGE = 32774;
// Saving each plot as a picture: the last item of the curve plots' menus, and the map's menu.
constexpr int IDR_MAP_MENU = 141;
constexpr int ID_ITER_SAVE_PICTURE = 32775;
constexpr int ID_SUMMARY_SAVE_PICTURE = 32776;
constexpr int ID_MAP_SAVE_PICTURE = 32777;

// About box.
constexpr int IDC_ABOUT_SECOND_LINE = 1200;
constexpr int IDC_ABOUT_FILES_LINE = 1201;

// Main window.
constexpr int IDC_LOAD_DATA = 1009;
constexpr int IDC_START_TRAINING = 1010;
constexpr int IDC_SUMMARY_PLOT = 1012;
constexpr int IDC_ITERATION_PLOT = 1013;
constexpr int IDC_ALGORITHM = 1014;
constexpr int IDC_INFO_LIST = 1015;
constexpr int IDC_ITERATIONS = 1019;
constexpr int IDC_DESIRED_ERROR = 1020;
constexpr int IDC_CLASS_MAP = 1022;
constexpr int IDC_CUR_UNITS = 1023;
constexpr int IDC_CUR_ITERATION = 1024;
constexpr int IDC_PARTIAL_ERROR = 1025;
constexpr int IDC_TOTAL_ERROR = 1026;
constexpr int IDC_PARTIAL_TIME = 1027;
constexpr int IDC_TOTAL_TIME = 1028;
constexpr int IDC_TRAINING_SET = 1029;
constexpr int IDC_VERIFICATION = 1038;
constexpr int IDC_CLEAR_CURVES = 1039;
constexpr int IDC_TRIALS = 1047;
constexpr int IDC_ONLINE = 1048;
constexpr int IDC_SAVE_RESULTS = 1055;
constexpr int IDC_VERIFY_TRAINING = 1056;
constexpr int IDC_VERIFY_TESTING = 1057;
constexpr int IDC_VERIFY_2D = 1058;
constexpr int IDC_VERIFY_1D = 1059;
constexpr int IDC_ONE_CURVE = 1061;
constexpr int IDC_MULTIPLE_CURVES = 1062;
constexpr int IDC_SHOW_INFO = 1063;
constexpr int IDC_INITIALIZATION = 1064;
constexpr int IDC_NOTE = 1093;
constexpr int IDC_TOTAL_ERROR_LABEL = 1101;
constexpr int IDC_TOTAL_TIME_LABEL = 1102;

// Data Set Information dialog.
constexpr int IDC_INFO_INPUTS = 1041;
constexpr int IDC_INFO_OUTPUTS = 1042;
constexpr int IDC_INFO_CLASSIFICATION = 1043;
constexpr int IDC_INFO_APPROXIMATION = 1044;
constexpr int IDC_INFO_PATTERNS = 1094;

// Initialization dialog.
constexpr int IDC_INIT_LEARNING_CONST = 1103;
constexpr int IDC_INIT_MOMENTUM = 1104;
constexpr int IDC_INIT_FROM_FILE = 1070;
constexpr int IDC_INIT_MANUAL = 1071;
constexpr int IDC_INIT_INW_LOW = 1045;
constexpr int IDC_INIT_INW_HIGH = 1073;
constexpr int IDC_INIT_INW_FIXED = 1074;
constexpr int IDC_INIT_OUTW_LOW = 1078;
constexpr int IDC_INIT_OUTW_HIGH = 1079;
constexpr int IDC_INIT_OUTW_FIXED = 1080;
constexpr int IDC_INIT_WIDTH_LOW = 1084;
constexpr int IDC_INIT_WIDTH_HIGH = 1085;
constexpr int IDC_INIT_WIDTH_FIXED = 1086;
constexpr int IDC_INIT_INW_RANDOM = 1091;      // "Randomly Selected Between", mode 0
constexpr int IDC_INIT_INW_FIXED_MODE = 1092;  // "Fixed as", mode 1
constexpr int IDC_INIT_OUTW_RANDOM = 1076;
constexpr int IDC_INIT_OUTW_FIXED_MODE = 1077;
constexpr int IDC_INIT_WIDTH_RANDOM = 1082;
constexpr int IDC_INIT_WIDTH_FIXED_MODE = 1083;
constexpr int IDC_INIT_CENTER_RANGE = 1088;   // from the input range, mode 0
constexpr int IDC_INIT_CENTER_REPEAT = 1089;  // from the inputs with repetition, mode 1
constexpr int IDC_INIT_CENTER_UNIQUE = 1090;  // from the inputs without repetition, mode 2
constexpr int IDC_INIT_UNITS = 1096;

// Error Correction Algorithm initialization dialog.
constexpr int IDC_ERRCOR_MAX_UNITS = 1097;
// Range and multiplier dialogs.
constexpr int IDC_RANGE_UPPER = 1098;
constexpr int IDC_RANGE_LOWER = 1099;
constexpr int IDC_MULTIPLIER = 1100;

// 1-D and 2-D test grid dialogs.
constexpr int IDC_TEST1D_MIN = 1105;
constexpr int IDC_TEST1D_MAX = 1106;
constexpr int IDC_TEST1D_POINTS = 1107;
constexpr int IDC_TEST2D_XMIN = 1108;
constexpr int IDC_TEST2D_XMAX = 1109;
constexpr int IDC_TEST2D_XPOINTS = 1110;
constexpr int IDC_TEST2D_YMIN = 1111;
constexpr int IDC_TEST2D_YMAX = 1112;
constexpr int IDC_TEST2D_YPOINTS = 1113;

// Settings of Online Training dialog.
constexpr int IDC_ONLINE_BROWSE = 1114;
constexpr int IDC_ONLINE_NEW_DATA = 1115;
constexpr int IDC_ONLINE_CURRENT_UNITS = 1116;
constexpr int IDC_ONLINE_EXTRA_UNITS = 1117;

}  // namespace quorvane
