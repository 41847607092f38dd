#!/usr/bin/env python3
"""Writes the built-in default files of resources/ as the program carries them:
code page 936 text with CR LF line ends.

The texts live here in UTF-8 so they can be read and reviewed; run this script
after changing them (python3 resources/make_language_files.py). Each dialog
entry maps a key suffix ("Title" or a control id) to its texts in English,
Chinese and Russian; None leaves the key out of that file.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Menu keys, in the order the trace window's relabelling reads them (the
# instrument popup's only with --engineer), then the keys nothing reads.
# (English, Chinese, Russian)
MENU = [
    ("IDS_MENU_FILE", "&File", "文件(&F)", "&Файл"),
    ("IDS_MENU_FILE_OPEN", "&Open...", "打开SOR文件(&C)...", "&Открыть..."),
    ("IDS_MENU_FILE_PRINT", "&Print...", "打印(&P)...", "&Печать..."),
    ("IDS_MENU_FILE_PRINT_PREVIEW", "Print Pre&view", "打印预览(&V)", "Пред&варительный просмотр"),
    ("IDS_MENU_FILE_PRINT_SETUP", "P&rint Setup...", "打印设置(&R)...", "&Настройка печати..."),
    ("IDS_MENU_FILE_PRINTBATCH", "&Batch Print...", "批量打印(&L)...", "Пакетная печать..."),
    ("IDS_MENU_APP_EXIT", "E&xit", "退出(&X)", "В&ыход"),
    ("IDS_MENU_TOOL", "&Tool", "工具(&T)", "&Инструменты"),
    ("IDS_MENU_TOOLS_LINK", "&Connect...", "连接(&L)...", "&Соединение..."),
    ("IDS_MENU_TOOLS_SCREENPRINTING", "Print &OTDR Screen...", "屏幕截屏(&S)...", "Экран &OTDR..."),
    ("IDS_MENU_TOOLS_WAVEINFORMATION", "Trace &Information...", "波形信息(&I)...",
     "&Информация о волне..."),
    ("IDS_MENU_TOOLS_CALIBRATION", "&Auto Calibration...", "自动修正(&A)...",
     "&Автокалибровка..."),
    ("IDS_MENU_TOOLS_SAVEPICTURE", "Save &Picture...", "保存迹线(&X)...", "Сохранить &рисунок..."),
    ("IDS_MENU_TOOLS_EVENTLIMIT", "&Event Threshold...", "事件门限设置(&E)...", "&Пороги событий..."),
    ("IDS_MENU_TOOLS_SHEET", "Re&mote...", "远程测量(&H)...", "&Удаленное измерение..."),
    ("IDS_MENU_OTDR_USBDOWNLOAD", "USB Download...", "USB 下载...", "Загрузка USB..."),
    ("IDS_MENU_TOOLS_SAVESOR", "Save &SOR...", "保存迹线SOR(&O)...", "Сохранить &SOR..."),
    ("IDS_MENU_TOOLS_SAVETXT", "Save &TXT...", "保存文件txt(&T)...", "Сохранить &TXT..."),
    ("IDS_MENU_VIEW", "&View", "查看(&V)", "&Вид"),
    ("IDS_MENU_VIEW_TOOLBAR", "&Toolbar", "工具栏(&T)", "&Панель инструментов"),
    ("IDS_MENU_HELP", "&Help", "帮助(&H)", "&Справка"),
    ("IDS_MENU_ID_APP_ABOUT", "&About ...", "关于(&A) OTDR Quorlix ...", "&О программе..."),
    # The instrument popup: its Chinese texts are the menu resource's. Save TXT,
    # Auto Calibration, Remote and USB Download take the keys above.
    ("IDS_MENU_OTDR", "OTDR", "OTDR", "OTDR"),
    ("IDS_MENU_OTDR_RESPOND", "&Respond...", "频响(&R)...", "&Отклик..."),
    ("IDS_MENU_OTDR_RESPONDNEW", "Respond (&New Sampling Rate)...", "频响_新采样率...",
     "Отклик (&новая частота дискретизации)..."),
    ("IDS_MENU_OTDR_ZERORESPOND", "&Zero Respond...", "零频响(&R)...", "&Нулевой отклик..."),
    ("IDS_MENU_OTDR_DISTANCE", "&Distance Calibration...", "测距误差校准(&C)...",
     "&Калибровка расстояния..."),
    ("IDS_MENU_OTDR_COLOR", "&Color Selection...", "颜色选择...", "&Выбор цвета..."),
    ("IDS_MENU_OTDR_TEMPRESPOND", "Tem&perature Respond...", "温漂频响...",
     "Температурный о&тклик..."),
    ("IDS_MENU_OTDR_TERMINAL", "&Terminal...", "终端(&Z)...", "&Терминал..."),
    ("IDS_MENU_OTDR_JUNCTURE", "&Splice...", "拼接...", "&Сшивка..."),
    ("IDS_MENU_OTDR_ZERODRIFT", "Zero Dri&ft...", "零飘...", "&Дрейф нуля..."),
    ("IDS_MENU_OTDR_READFILE", "Receive OTDR &File...", "文件上传(&F)...",
     "Получить &файл OTDR..."),
    ("IDS_MENU_SETUP", "&Setup", "设置(&S)", "&Настройка"),
    ("IDS_MENU_SETUP_SHEET", "&Setup...", "设置(&S)...", "&Настройка..."),
]

# Dialogs in the order of the files. The Russian, French and Portuguese files
# hold only the dialogs marked "all".
DIALOGS = [
    (100, "all", [
        ("Title", "About Quorlix", "关于 Quorlix", "О программе Quorlix"),
        ("1", "OK", "确定", "OK"),
        ("1148", "Quorlix Version 1.4", "Quorlix 版本 1.4", "Quorlix версия 1.4"),
        ("1149", "OTDR trace analysis software", "OTDR 曲线分析软件", "Программа анализа OTDR"),
        ("1004", "OK", "确定", "OK"),
    ]),
    (133, "all", [
        ("Title", "Print OTDR Screen", "屏幕截屏", "Экран OTDR"),
        ("1025", "Refresh", "刷新", "Экран OTDR"),
        ("1073", "Print OTDR Screen", "OTDR 屏幕", "Экран OTDR"),
        ("1027", "Print Screen", "打印屏幕", "Распечатать Экран"),
        ("1028", "Save", "保存", "Сохранить Экран"),
        ("1147", "Open and Transmit", "打开并发送", "Открыти и передачи"),
    ]),
    (210, "en-zh", [
        ("Title", "Print OTDR Screen", "屏幕截屏", None),
        ("1025", "Refresh", "刷新", None),
        ("1073", "Print OTDR Screen", "OTDR 屏幕", None),
        ("1027", "Print Screen", "打印屏幕", None),
        ("1028", "Save", "保存", None),
        ("1147", "Open and Transmit", "打开并发送", None),
    ]),
    (163, "all", [
        ("Title", "Batch Printing", "批量打印", "Пакетная печать"),
        ("1150", "Batch Printing", "批量打印", "Пакетная печать"),
        ("1151", "Previous Path", "上次路径", "Предыдущий путь"),
        ("1152", "Import File List", "导入文件列表", "Импортированные файлы"),
        ("1153", "Printing File List", "打印文件列表", "Файлы для печати"),
        ("1111", "Import file", "导入文件", "Импорт файла"),
        ("2002", "Clear", "清除", "Очистить"),
        ("1112", "Add file", "添加文件", "Добавить файл"),
        ("1114", "Delete file", "删除文件", "Удалить файл"),
        ("1117", "Batch Printing", "批量打印", "Пакетная печать"),
        ("1118", "Exit", "退出", "Выход"),
        ("1119", "A paper print two graphs", "一页打印两个图", "Две кривые на лист"),
        ("1120", "A paper print four graphs", "一页打印四个图", "Четыре кривые на лист"),
    ]),
    (130, "all", [
        ("Title", "Threshold Setup", "事件门限设置", "Установка порогов"),
        ("2012", "Splice Threshold(dB)", "接头门限(dB)", "Порог сварки(дБ)"),
        ("2013", "Reflect. Threshold(dB)", "反射率门限(dB)", "Порог отражения(дБ)"),
        ("2014", "Slope Threshold(dB/km)", "斜率门限(dB/km)", "Порог наклона(дБ/км)"),
        ("2015", "Fiber End Threshold(dB)", "光纤末端门限(dB)", "Порог конца волокна(дБ)"),
        ("2016", "Scatter Coeff.", "散射系数", "Коэфф. рассеяния"),
        ("1137", "OK", "确定", "OK"),
        ("1138", "Cancel", "取消", "Отменить"),
        ("1015", "None", "没有", "Нет"),
        ("1016", "All", "全部", "Все"),
        ("1025", "None", "没有", "Нет"),
        ("1026", "All", "全部", "Все"),
        ("1030", "None", "没有", "Нет"),
        ("1031", "All", "全部", "Все"),
        ("1032", ">", ">", ">"),
        ("1035", "Auto", "自动", "Авто"),
        ("1037", ">", ">", ">"),
        ("1288", "Distance Offset", "测距偏移", "Смещение расстояния"),
        ("1287", "Enable", "测距偏移", "Включить"),
        ("1289", "Offset Value(m)", "测距偏移量(m)", "Величина смещения(м)"),
        ("1290", "Negative Event", "负事件", "Отрицательные события"),
        ("1286", "Display", "显示负事件", "Показать"),
        ("1296", "Enable", "使能", "Включить"),
        ("1297", "Enable", "使能", "Включить"),
        ("1298", "Enable", "使能", "Включить"),
        ("1183", "Mode", "测量模式", "Режим"),
        ("1432", "Auto", "自动", "Авто"),
        ("1433", "Manual", "手动", "Вручную"),
    ]),
    (166, "all", [
        ("Title", "Color", "颜色选择", "Цвет"),
        ("2001", "Tran", "传输", "Передача"),
        ("2007", "Read", "读取", "Читать"),
        ("2006", "Save", "保存", "Сохранить"),
        ("2005", "Open", "打开", "Открыть"),
    ]),
    (165, "all", [
        ("Title", "Distance", "测距误差校准", "Расстояние"),
        ("2001", "Tran", "传输", "Передача"),
        ("2007", "Read", "读取", "Читать"),
        ("2006", "Save", "保存", "Сохранить"),
        ("2005", "Open", "打开", "Открыть"),
        ("1114", "Compare", "比较", "Сравнить"),
    ]),
    (174, "all", [
        ("Title", "Receive OTDR File", "接收OTDR文件", "Получить файл OTDR"),
        ("1237", "Read file list", "读文件列表", "Читать список файлов"),
        ("1238", "Read file content", "读文件", "Читать файл"),
    ]),
    (138, "all", [
        ("Title", "Report Header", "报告表头", "Заголовок отчета"),
        ("1227", "Header Setup", "表头设置", "Настройка заголовка"),
        ("1228", "Report Header", "报告表头", "Заголовок отчета"),
        ("1213", "Date", "日期", "Дата"),
        ("1229", "Fiber Type", "光缆种类", "Тип волокна"),
        ("1231", "Comment", "标签", "Комментарий"),
        ("1017", "Trace", "打印波形", "Волна"),
        ("1019", "Event", "打印事件", "Событие"),
        ("1018", "All", "打印总表", "Все"),
        ("1169", "OK", "确定", "OK"),
        ("1170", "Cancel", "取消", "Отменить"),
        ("1161", "Cable ID", "缆号", "ID Кабели"),
        ("1162", "Fiber Number", "纤号", "ID Волокна"),
        ("1160", "Operator", "操作者", "Оператор"),
        ("1159", "Corporation", "供应商", "Поставщик"),
        ("1165", "Originating", "起始位置", "Начало"),
        ("1166", "Terminating", "终止位置", "Конец"),
        ("1167", "Direction", "方向", "Направление"),
        ("1164", "Install Person", "安装者", "Монтажник"),
        ("1163", "Install Company", "安装商", "Монтажная компания"),
        ("1454", "Set print range", "打印范围设置", "Диапазон печати"),
    ]),
    (139, "all", [
        ("Title", "Respond", "频响", "Отклик"),
        ("2001", "Tran", "传输", "Передача"),
        ("2007", "Read", "读取", "Читать"),
        ("2006", "Save", "保存", "Сохранить"),
        ("2005", "Open", "打开", "Открыть"),
        ("1114", "Compare", "比较", "Сравнить"),
    ]),
    (161, "all", [
        ("Title", "Zero Respond", "零漂频响", "Нулевой отклик"),
        ("2001", "Tran", "传输", "Передача"),
        ("2007", "Read", "读取", "Читать"),
        ("2006", "Save", "保存", "Сохранить"),
        ("2005", "Open", "打开", "Открыть"),
        ("1114", "Compare", "比较", "Сравнить"),
        ("1200", "Noise Limit Up", "零线上限：", "Шум лимит U"),
        ("1201", "Noise Limit Down", "零线下限：", "Шум лимит D"),
    ]),
    (171, "all", [
        ("Title", "Respond_New", "频响_新采样率", "Отклик_Новый"),
        ("2001", "Tran", "传输", "Передача"),
        ("2007", "Read", "读取", "Читать"),
        ("2006", "Save", "保存", "Сохранить"),
        ("2005", "Open", "打开", "Открыть"),
        ("1114", "Compare", "比较", "Сравнить"),
    ]),
    (145, "en-zh-ru", [
        ("Title", "IP Setup", "IP设置", "Настройка IP"),
        ("1155", "IP Address", "IP地址:", "IP-адрес:"),
        ("1156", "IP Port", "端口:", "Порт:"),
        ("1157", "Connect", "连接", "Подключить"),
        ("1158", "DisConnect", "不连接", "Отключить"),
        ("1159", "IP Address", "IP地址:", "IP-адрес:"),
        ("1160", "GateWay", "网关:", "Шлюз:"),
        ("1299", "MASK", "MASK:", "Маска:"),
    ]),
    (164, "all", [
        ("Title", "OTDR Terminal", "OTDR 终端", "Терминал OTDR"),
        ("1225", "Command", "命令", "Команда"),
        ("1121", "Send", "发送", "Отправить"),
        ("1226", "From OTDR", "来自OTDR", "От OTDR"),
        ("1155", "IP Add", "IP地址", "IP адрес"),
        ("1156", "IP Gate", "IP网关", "IP шлюз"),
        ("2018", "IP MASK", "IP掩码", "IP маска"),
        ("1246", "Result", "结果", "Результат"),
    ]),
    (146, "en-zh-ru", [
        ("Title", "Trace Information", "迹线信息", "Информация Волна"),
        ("1159", "Corporation", "公司", "Поставщик"),
        ("1160", "Operator", "用户", "Оператор"),
        ("1161", "Cable ID", "缆号", "ID Кабели"),
        ("1162", "Fiber Number", "纤号", "ID Волокна"),
        ("1163", "Fiber Type", "光纤类型", "Тип волокна"),
        ("1164", "Direction", "方向", "Код Кабели"),
        ("1165", "Originating Location", "起始位置", "Определение места Oridinating"),
        ("1166", "Terminating Location", "终止位置", "Определение места Terminating"),
        ("1167", "Current Data Flag", "当前数据标志", "Текущий Флаг данных"),
        ("1168", "Comment", "标签", "Комментарий"),
        ("1169", "OK", "确定", "OK"),
        ("1170", "Cancel", "取消", "Отменить"),
        ("1213", "Date", "日期", None),
    ]),
    (160, "en-zh", [
        ("Title", "Version Information", "版本信息", None),
        ("1171", "Serial", "序列号：", None),
        ("1172", "Software Version", "软件版本号：", None),
        ("1173", "Hardware Version", "硬件版本号：", None),
        ("1174", "DSP Version", "DSP版本号：", None),
        ("1175", "UBOOT Version", "BIOS版本号：", None),
        ("1176", "Kernal Version", "内核版本号：", None),
        ("1177", "FPGA Version", "FPGA版本号：", None),
        ("1178", "QT Version", "QT版本号：", None),
        ("1179", "Quorlix Version", "Verdanex版本号：", None),
        ("1180", "CPLD Version", "CPLD版本号：", None),
        ("1181", "File System Version", "文件系统版本号：", None),
        ("1459", "MAC Address", "MAC 地址：", None),
    ]),
    (162, "all", [
        ("Title", "Temp Respond", "温漂频响", "Температурный отклик"),
        ("1186", "-10 degree", "-10度：", "-10 градусов"),
        ("1187", "-5 degree", "-5度：", "-5 градусов"),
        ("1188", "0 degree", "0度：", "0 градусов"),
        ("1189", "5 degree", "5度：", "5 градусов"),
        ("1190", "10 degree", "10度：", "10 градусов"),
        ("1191", "15 degree", "15度：", "15 градусов"),
        ("1192", "20 degree", "20度：", "20 градусов"),
        ("1193", "25 degree", "25度：", "25 градусов"),
        ("1194", "30 degree", "30度：", "30 градусов"),
        ("1195", "35 degree", "35度：", "35 градусов"),
        ("1196", "40 degree", "40度：", "40 градусов"),
        ("1197", "45 degree", "45度：", "45 градусов"),
        ("1198", "50 degree", "50度：", "50 градусов"),
        ("2006", "Save", "保存", "Сохранить"),
        ("2005", "Open", "打开", "Открыть"),
    ]),
    (132, "en-zh", [
        ("Title", "Test Setup", "测试设置", None),
        ("1039", "Real time", "实时", None),
        ("1040", "Average", "平均", None),
        ("1182", "Wavelength", "波长", None),
        ("1183", "Mode", "测量模式", None),
        ("1184", "Pulse Width", "脉冲宽度", None),
        ("1203", "Range", "测试范围", None),
        ("1204", "Acquisition Time", "测量时间", None),
        ("1205", "Smoothing", "平滑", None),
        ("1206", "Refractive Index", "折射率", None),
        ("1207", "Sampling Fields", "采样场数", None),
        ("1208", "Noise Offset", "噪声偏移", None),
        ("1209", "Data Type", "数据类型", None),
        ("1210", "Zero Change Mode", "零点切换模式", None),
        ("1211", "Client/Produce", "用户/生产", None),
        ("1078", "Client", "用户", None),
        ("1079", "Produce", "生产", None),
        ("1259", "Refractive Index Default", "默认折射率", None),
        ("1260", "Index:", "折射率", None),
    ]),
    (131, "en-zh", [
        ("Title", "System Setup", "系统设置", None),
        ("1253", "Chinese", "中文", None),
        ("1252", "English", "English", None),
        ("1008", "No", "不", None),
        ("1211", "Language", "语言", None),
        ("1212", "Time", "时间", None),
        ("1213", "Date", "日期", None),
        ("1214", "Unit", "单位", None),
        ("1215", "Brightness", "亮度", None),
        ("1216", "Auto Power Off", "自动关机", None),
        ("1217", "System Standby", "系统待机", None),
        ("1248", "Sleep", "待机", None),
        ("1249", "Open", "开启", None),
        ("1218", "Interface Style", "界面风格", None),
        ("1254", "Outdoor Mode", "户外模式", None),
        ("1255", "Indoor Mode 1", "室内模式1", None),
        ("1219", "Date Format", "日期格式", None),
    ]),
    (103, "en-zh-ru", [
        ("Title", "Trace", "迹线", "Рефлектограмма"),
        ("1000", "Test Condition", "测量条件", "Условия измерений"),
        ("1182", "Wavelength:", "波长：", "Длина волны:"),
        ("1184", "Pulse Width:", "脉冲宽度：", "Импульс:"),
        ("1217", "Range:", "测试范围：", "Диапазон:"),
        ("1206", "Refractive Index:", "折射率：", "Коэф. преломл.:"),
        ("1219", "Resolution:", "分辨率：", "Разрешение:"),
        ("1001", "Marker", "标记", "Маркеры"),
        ("1221", "Loss(dB):", "损耗(dB)：", "Потери(дБ):"),
        ("1222", "Distance(km):", "距离(km)：", "Расст.(км):"),
        ("1223", "Slope(dB/km):", "斜率(dB/km)：", "Наклон(дБ/км):"),
        ("1129", "Trace:", "波形：", "Кривая:"),
        ("1224", "Fiber Length:", "光纤总长：", "Длина волокна:"),
        ("1080", "Delete Current Trace", "删除当前曲线", "Удалить текущую кривую"),
        ("1042", "Measure", "测量", "Измерить"),
        ("1038", "Restore", "恢复", "Сброс"),
        ("1036", "X Zoom In", "X放大", "X крупнее"),
        ("1037", "X Zoom Out", "X缩小", "X мельче"),
        ("1006", "Y Zoom In", "Y放大", "Y крупнее"),
        ("1007", "Y Zoom Out", "Y缩小", "Y мельче"),
        ("1012", "Clear", "清除", "Очистить"),
        ("1147", "Add Event", "添加事件", "+ Событие"),
        ("1241", "Delete Event", "删除事件", "- Событие"),
        ("1214", "Events", "事件", "События"),
    ]),
    (202, "en-zh", [
        ("Title", "Attention", "测量提示", None),
        ("1301", "1.Please clean the connector and jumper;", "1.请清洁端口和跳线后重新测量；", None),
        ("1302", "2.Maybe connector is broken;", "2.请查看端口是否被划伤；", None),
        ("1303", "3.Please input Menu to start portal reflecting calibration;",
         "3.请切换至MENU界面，手动修正端口反射；", None),
        ("1304", "4.If problem remains after chose,please contact us.",
         "4.若以上操作均无效，请电话联系我们的客服。", None),
        ("1305", "Press 'Enter' to return.", "按'确定'键返回", None),
        ("1306", "OK", "确定", None),
    ]),
    (203, "en-zh", [
        ("Title", "Attention", "提示", None),
        ("1308", "A connection problem was detecetd.Continue?", "检测到连接问题，是否继续？", None),
        ("1309", "Please choose 'Continue','Stop'or'Help'", "请选择'继续'、'停止'或'帮助'", None),
        ("1310", "Continue", "继续", None),
        ("1311", "Stop", "停止", None),
        ("1312", "Help", "帮助", None),
    ]),
    (204, "en-zh", [
        ("Title", "Calibration", "自动修正", None),
        ("1315", "Test Parameters Calibration", "测量参数修正", None),
        ("1316", "Auto Calibration Processing...", "自动检测中,请等待...", None),
        ("1317", "Portal Reflecting Calibration", "端口反射修正", None),
        ("1318", "Auto Calibration Processing...", "自动检测中,请等待...", None),
        ("1319", "Calibration Index:", "修正系数：", None),
        ("1321", "Reflecting Sensitivity Setup", "端口灵敏度设置", None),
        ("1322", "Test Index(1000~2000)", "测量灵敏度系数(1000~2000)", None),
        ("1323", "Lower Limit(0~4095)", "端口灵敏度下限(0~4095)", None),
        ("1324", "Limit Range(0~500)", "端口灵敏度范围(0~500)", None),
        ("1325", "Default Option", "恢复默认设置", None),
        ("1326", "Default Setting", "恢复默认值", None),
        ("1327", "Start", "开始", None),
        ("1328", "Start", "开始", None),
        ("1331", "Stop", "中止", None),
    ]),
    (213, "en-zh", [
        ("Title", "Threshold Setup", "事件门限设置", None),
        ("2012", "Splice Threshold(dB)", "接头门限(dB)", None),
        ("2013", "Reflect. Threshold(dB)", "反射率门限(dB)", None),
        ("2015", "Fiber End Threshold(dB)", "光纤末端门限(dB)", None),
        ("1137", "OK", "确定", None),  # the Chinese file has 2014 and 2016 instead
        ("1138", "Cancel", "取消", None),
        ("1288", "Distance Offset", "测距偏移", None),
        ("1287", "Enable", "测距偏移", None),
        ("1289", "Offset Value(m)", "测距偏移量(m)", None),
        ("1290", "Negative Event", "负事件", None),
        ("1286", "Display", "显示负事件", None),
        ("1296", "Enable", "有效", None),
        ("1297", "Enable", "有效", None),
        ("1298", "Enable", "有效", None),
        ("1183", "Mode", "测量模式", None),
        ("1432", "Auto", "自动", None),
        ("1433", "Manual", "手动", None),
    ]),
]

# Keys of the Chinese file's dialog 213 that replace 1137 and 1138.
CHINESE_213 = [("2014", "斜率门限(dB/km)"), ("2016", "散射系数")]

# Keys beyond the dialog lists that the Russian, French and Portuguese files
# carry.
EXTRA_RU = [("IDD103_1220", "ΔМетка:"), ("IDD138_1230", "Заголовок отчета")]
EXTRA_FR_PT = [("IDD138_1230", "Report Header")]

# Dialog 133 in the French and Portuguese files.
FRENCH_133 = {"Title": "Les captures d'écran", "1025": "Instrument de captures d'écran",
              "1073": "OTDR Ecran", "1027": "Print Screen", "1028": "Enregistrer",
              "1147": "Ouvrez et envoyez"}
PORTUGUESE_133 = {"Title": "Capturas de tela", "1025": "Capturas de tela instrumento",
                  "1073": "OTDR tela", "1027": "print Screen", "1028": "salvar",
                  "1147": "Abrir e enviar"}


def language_file(name, column):
    """column: 0 English, 1 Chinese, 2 Russian, 'fr' or 'pt' (English texts)."""
    lines = ["[Setting]", "Language=" + name, "[String]"]
    col = 0 if column in ("fr", "pt") else column
    for key, *texts in MENU:
        if texts[col] is not None:
            lines.append(f"{key}={texts[col]}")
    for dialog, scope, entries in DIALOGS:
        if column != 0 and column != 1 and scope == "en-zh":
            continue
        if column in ("fr", "pt") and scope == "en-zh-ru":
            continue
        for suffix, *texts in entries:
            if column == 1 and dialog == 213 and suffix in ("1137", "1138"):
                continue
            text = texts[col]
            if column == "fr" and dialog == 133:
                text = FRENCH_133.get(suffix, text)
            if column == "pt" and dialog == 133:
                text = PORTUGUESE_133.get(suffix, text)
            if text is not None:
                lines.append(f"IDD{dialog}_{suffix}={text}")
        if column == 1 and dialog == 213:
            for suffix, text in CHINESE_213:
                lines.append(f"IDD{dialog}_{suffix}={text}")
    extras = EXTRA_RU if column == 2 else EXTRA_FR_PT if column in ("fr", "pt") else []
    for key, text in extras:
        lines.append(f"{key}={text}")
    return "\r\n".join(lines) + "\r\n"


BRENVALE_INI = """[IPPORT]
IP=192.168.1.49
Port=5888
TCPorUDP=TCP
[TEST]
WAVELENGTH=1550
MODE=MANUAL
PULSEWIDTH=100NS
DISTANCERANGE=40KM
SMOOTHING=OFF
ACQTIME=00:00:30
REFRACTIVEINDEX=1.467
SMOOTHINGTIMES=7
SAMPLINGFIELDS=1000
DATATYPESELECT=DBValue
ZEROEXCHMODE=Auto
NOISEOFFSET=0
PRODUCECLIENT=Client
REFRACTIVEINDEX1310=1.46600
REFRACTIVEINDEX1550=1.46700
CHECKDISTANCEEXCURS=N
EDITDISTANCEEXCURS=
CHECKDISTANCEMIN=N
[SYSTEM]
LANGUAGE=ENGLISH
UNIT=Km
TIME=
DATE=
CONTRAST=30%
AUTOOFF=NO
STANDBY=Open
[BATCHPRINT]
PATH=F:\\OTDR\\SOR
[LIMIT]
SPLICELIMIT=VALUE
SPLICELIMITVALUE=0.43
SLOPELIMIT=VALUE
SLOPELIMITVALUE=0.33
REFLECLIMIT=ALL
REFLECLIMITVALUE=-56
FIBERENDLIMIT=AUTO
FIBERENDLIMITVALUE=3
SCATTERCOEFF=-79.0
CHECKDISTANCEEXCURS=Y
EDITDISTANCEEXCURS=10000.0
CHECKDISTANCEMIN=Y
CHECKSPLICEEXCURS=Y
CHECKREFLECEXCURS=Y
CHECKSLOPEEXCURS=Y
[VERSION]
SERIAL=QX0000000001
SOFTWAREVERSION=2.11
HARDWAREVERSION=3.20
DSPVERSION=2.12T
BIOSVERSION=1.05
KERNALVERSION=1.43
FPGAVERSION=1.40
QTVERSION=0.334
QUORLIXVERSION=2.18
CPLDVERSION1=1.00
CPLDVERSION2=1.00
CPLDVERSION3=1.00
CPLDVERSION4=1.00
FILESYSTEMVERSION=1.24
[Setting]
Language=English
[IPPORTSETUP]
IPSetup=192.168.001.049
GateWaySetup=192.168.001.002
MASKSetup=255.255.255.000
"""


def write(name, text):
    data = text.encode("gbk")
    assert data.decode("gbk") == text, name
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    write("setting.ini", "[Setting]\r\nLanguage=Chinese")
    write("Brenvale.ini", BRENVALE_INI.replace("\n", "\r\n"))
    write("Multi_eng.ini", language_file("English", 0))
    write("Multi_ch.ini", language_file("Chinese", 1))
    write("Multi_rus.ini", language_file("Russian", 2))
    # The two last files carry each other's names: files are found by the
    # language they name, never by their file names.
    write("Multi_fre.ini", language_file("Portuguese", "pt"))
    write("Multi_por.ini", language_file("French", "fr"))


if __name__ == "__main__":
    main()
