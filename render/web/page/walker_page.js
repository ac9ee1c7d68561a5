// The page around the browser build of Walker: it reads the options from the address, starts
// the program (the threaded build where the page is cross-origin isolated), draws its frames
// on the canvas, hands it the keyboard and the locked pointer as numbers, shows the driver
// dialog's form and the messages, and offers what the run wrote (a recording, F12's
// screenshots) as downloads. The program reaches it as WalkerPage.
'use strict';

const WalkerPage = (() => {
  const canvas = document.getElementById('walker-canvas');
  const context = canvas.getContext('2d');
  const bar = document.getElementById('walker-bar');
  let image = context.createImageData(canvas.width, canvas.height);
  let filter = 2;  // 0 nearest, 1 linear, 2 nearest at a whole multiple and linear otherwise
  const events = [];
  const held = new Map();  // KeyboardEvent.code -> the place and keycode it went down with
  let liveInput = true;

  // USB HID usages of KeyboardEvent.code values: the key places SDL numbers its scancodes by.
  const places = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46, BracketLeft: 47,
    BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54, Period: 55, Slash: 56,
    CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76,
    End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83,
    NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98,
    NumpadDecimal: 99, IntlBackslash: 100, ContextMenu: 101, ControlLeft: 224, ShiftLeft: 225, AltLeft: 226,
    MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231,
  };
  for (let i = 0; i < 26; ++i) places['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let d = 1; d <= 9; ++d) {
    places['Digit' + d] = 29 + d;
    places['Numpad' + d] = 88 + d;
  }
  places.Digit0 = 39;
  for (let f = 1; f <= 12; ++f) places['F' + f] = 57 + f;
  const kNoCharacterMark = 1 << 30;

  // A key event as the place and the keycode SDL would give it: the character the key types
  // (lower case), or the place marked as typing none.
  function keyNumbers(event) {
    const place = places[event.code] || 0;
    const characters = Array.from(event.key);
    const keycode = characters.length === 1 ? characters[0].toLowerCase().codePointAt(0) : (kNoCharacterMark | place);
    return [keycode, place];
  }

  // Keys the browser would otherwise act on while the game has them.
  function keepFromBrowser(event) {
    return places[event.code] !== undefined && !(event.ctrlKey && event.code === 'KeyR');
  }

  function releaseHeldKeys() {
    for (const [, numbers] of held) events.push([2, numbers[0], numbers[1]]);
    held.clear();
  }

  function inDialog(event) { return event.target.closest && event.target.closest('.walker-window'); }

  window.addEventListener('keydown', (event) => {
    if (!liveInput || inDialog(event) || !gameStarted) return;
    const numbers = keyNumbers(event);
    if (!held.has(event.code)) held.set(event.code, numbers);
    events.push([1, numbers[0], numbers[1]]);  // a repeat is another key down, as natively
    if (keepFromBrowser(event)) event.preventDefault();
  });
  window.addEventListener('keyup', (event) => {
    if (!liveInput || inDialog(event) || !gameStarted) return;
    const numbers = held.get(event.code) || keyNumbers(event);
    held.delete(event.code);
    events.push([2, numbers[0], numbers[1]]);
    if (keepFromBrowser(event)) event.preventDefault();
  });
  // Focus lost: the keys held go up, as when the game window loses the focus natively.
  window.addEventListener('blur', releaseHeldKeys);
  document.addEventListener('visibilitychange', () => { if (document.hidden) releaseHeldKeys(); });

  canvas.addEventListener('click', () => {
    if (liveInput && gameStarted && document.pointerLockElement !== canvas) canvas.requestPointerLock();
  });
  document.addEventListener('mousemove', (event) => {
    if (liveInput && document.pointerLockElement === canvas) events.push([3, event.movementX, event.movementY]);
  });

  // The canvas letterboxed in the window, in device pixels: the largest whole scale that fits
  // (the largest that fits where none does), pixels kept square; nearest or linear as the
  // filter says.
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.min(window.innerWidth * ratio / canvas.width, window.innerHeight * ratio / canvas.height);
    const whole = scale >= 1 ? Math.floor(scale) : scale;
    const width = canvas.width * whole / ratio, height = canvas.height * whole / ratio;
    const linear = filter === 1 || (filter === 2 && whole !== Math.floor(whole));
    canvas.style.imageRendering = linear ? 'auto' : 'pixelated';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.floor((window.innerWidth - width) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - height) / 2) + 'px';
  }
  window.addEventListener('resize', place);
  place();

  function note(text) {
    const line = document.createElement('span');
    line.textContent = text;
    bar.appendChild(line);
    return line;
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // ---- the driver dialog's form -------------------------------------------------------------
  const dialogWindow = document.getElementById('walker-dialog');
  const cmbVideo = document.getElementById('cmbVideo');
  const txtDriver = document.getElementById('txtDriver');
  const lstDevice = document.getElementById('lstDevice');
  const cmdOK = document.getElementById('cmdOK');
  const cmdCancel = document.getElementById('cmdCancel');
  const questionWindow = document.getElementById('walker-question');
  const actions = [];
  let answer = -1;
  const kSelectDriver = 1, kClickDevice = 2, kKeyInDeviceList = 3, kOk = 4, kCancel = 5;
  const act = (kind, number) => actions.push(kind * 65536 + (number || 0));

  cmbVideo.addEventListener('change', () => act(kSelectDriver, cmbVideo.selectedIndex));
  lstDevice.addEventListener('change', () => { if (lstDevice.selectedIndex >= 0) act(kClickDevice, lstDevice.selectedIndex); });
  lstDevice.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      act(kKeyInDeviceList, 13);
      event.preventDefault();
    }
  });
  cmdOK.addEventListener('click', () => act(kOk));
  cmdCancel.addEventListener('click', () => act(kCancel));
  // Escape anywhere in the dialog is the cancel button.
  dialogWindow.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      act(kCancel);
      event.preventDefault();
    }
  });
  document.getElementById('walker-yes').addEventListener('click', () => { answer = 1; questionWindow.hidden = true; });
  document.getElementById('walker-no').addEventListener('click', () => { answer = 0; questionWindow.hidden = true; });
  questionWindow.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') { answer = 0; questionWindow.hidden = true; event.stopPropagation(); }
  });

  function fill(select, entries, selected) {
    select.replaceChildren(...entries.map((text) => new Option(text)));
    select.selectedIndex = selected;
  }

  // A caption with '&' before its mnemonic letter: the letter underlined and the access key.
  function setMnemonicCaption(button, caption) {
    const at = caption.indexOf('&');
    button.replaceChildren();
    if (at < 0 || at + 1 >= caption.length) {
      button.textContent = caption.replace('&', '');
      return;
    }
    const underlined = document.createElement('u');
    underlined.textContent = caption[at + 1];
    button.append(caption.slice(0, at), underlined, caption.slice(at + 2));
    button.accessKey = caption[at + 1].toLowerCase();
  }

  const dialog = {
    show(state) {
      document.getElementById('walker-dialog-title').textContent = state.caption;
      fill(cmbVideo, state.drivers, state.driver);
      txtDriver.value = state.driverText;
      fill(lstDevice, state.devices, state.device);
      setMnemonicCaption(cmdOK, state.okCaption);
      cmdCancel.textContent = state.cancelCaption;
      cmdOK.disabled = !state.okEnabled;
      const first = dialogWindow.hidden;
      dialogWindow.hidden = false;
      if (first) lstDevice.focus();
    },
    hide() { dialogWindow.hidden = true; questionWindow.hidden = true; },
    chosen(driverGuid, deviceGuid) { result.choice = {driverGuid, deviceGuid}; },
    takeAction() { return actions.length ? actions.shift() : 0; },
    ask(text, title) {
      answer = -1;
      document.getElementById('walker-question-title').textContent = title;
      document.getElementById('walker-question-text').textContent = text;
      questionWindow.hidden = false;
      document.getElementById('walker-no').focus();
    },
    takeAnswer() { return answer; },
  };

  // ---- starting the program --------------------------------------------------------------
  const address = new URLSearchParams(location.search);
  const isolated = self.crossOriginIsolated === true;
  let gameStarted = false;
  const result = {done: false, status: null, choice: null, stdout: '', stderr: '', dump: null, recording: null, firstFrameMs: null,
                  startMs: performance.now(), threads: isolated};

  // The command line of the run: what the address says, as the options of the same names.
  function commandLine(scriptText) {
    const args = [];
    const number = (name) => {
      const value = address.get(name);
      if (value === null) return;
      if (!/^[0-9]+$/.test(value)) throw new Error(`the address option ${name}=${value} is not a whole number`);
      args.push('--' + name, value);
    };
    const device = address.get('device');
    if (device !== null) {
      if (device !== 'reference' && device !== 'threaded') {
        throw new Error(`the address option device=${device} is neither reference nor threaded`);
      }
    }
    if (!isolated) {
      // Without threads the threaded device, also when the dialog picks it, is the reference one.
      note('This page is not cross-origin isolated, so it has no shared memory for web workers: the ' +
           'reference device draws instead of the threaded one.');
      args.push('--device', 'reference');
    } else if (device !== null) {
      args.push('--device', device);
    }
    number('seed');
    number('passes');
    number('fps');
    number('step-ms');
    const scale = address.get('scale');
    if (scale !== null) args.push('--scale', scale);  // auto, or 1 to 4: the program checks it
    if (address.get('headless') === '1') args.push('--headless');
    if (address.get('dialog') === '0') args.push('--no-dialog');
    if (address.get('stats') === '1') args.push('--stats');
    if (scriptText !== null) args.push('--script', '/input/script.txt');
    if (address.get('record') === '1') args.push('--record', '/output/recording.txt');
    if (address.get('dump') === '1') args.push('--dump', '/output/dump.json');
    return args;
  }

  async function scriptText() {
    const source = address.get('script');
    if (source === null) return null;
    if (source === 'picked') {
      const picked = sessionStorage.getItem('walker-script');
      if (picked === null) throw new Error('script=picked, but no script or recording was picked');
      return picked;
    }
    const response = await fetch(source);
    if (!response.ok) throw new Error(`the script ${source} could not be read (HTTP ${response.status})`);
    return response.text();
  }

  function showError(title, text) {
    document.getElementById('walker-message-title').textContent = title;
    document.getElementById('walker-message-text').textContent = text;
    document.getElementById('walker-message').style.display = 'block';
    return true;
  }

  function readOutput(path) {
    try {
      return Module.FS.readFile(path, {encoding: 'utf8'});
    } catch (error) {
      return null;
    }
  }

  function ended(status) {
    if (result.done) return;
    result.done = true;
    result.status = status;
    releaseHeldKeys();
    if (document.pointerLockElement === canvas) document.exitPointerLock();
    result.dump = readOutput('/output/dump.json');
    result.recording = readOutput('/output/recording.txt');
    // A failed run says why on the page too, also where the program showed no box (headless).
    if (status !== 0 && document.getElementById('walker-message').style.display !== 'block') {
      showError('Walker', result.stderr.trim() || `The program ended with status ${status}.`);
    }
    if (result.recording !== null && address.get('headless') !== '1') {
      download('walker-recording.txt', result.recording, 'text/plain');
    }
    note(`Walker has ended (status ${status}).`);
  }

  // The file picker: a script or a recording, played on the same page.
  function addPicker() {
    const label = document.createElement('label');
    label.textContent = 'Play a script or recording: ';
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.txt,text/plain';
    input.addEventListener('change', async () => {
      if (!input.files.length) return;
      sessionStorage.setItem('walker-script', await input.files[0].text());
      const next = new URLSearchParams(location.search);
      next.set('script', 'picked');
      location.search = next.toString();
    });
    label.appendChild(input);
    bar.appendChild(label);
  }

  async function start() {
    let args;
    let script;
    try {
      script = await scriptText();
      args = commandLine(script);
    } catch (error) {
      showError('Walker', error.message);
      result.done = true;
      result.status = 2;
      return;
    }
    liveInput = address.get('headless') !== '1';
    if (address.get('picker') !== '0' && liveInput) addPicker();
    window.Module = {
      arguments: args,
      noInitialRun: true,
      print: (text) => { result.stdout += text + '\n'; console.log(text); },
      printErr: (text) => { result.stderr += text + '\n'; console.error(text); },
      preRun: [() => {
        const FS = Module.FS;
        // The program lies at /walker/walker, its data beside it, as in a build tree.
        FS.mkdirTree('/proc/self');
        FS.symlink('/walker/walker', '/proc/self/exe');
        for (const folder of ['/input', '/output', '/downloads']) FS.mkdir(folder);
        if (script !== null) FS.writeFile('/input/script.txt', script);
        Module.ENV.XDG_PICTURES_DIR = '/downloads';
        if (address.get('workers') !== null) Module.ENV.WALKER_WORKERS = address.get('workers');
      }],
      onRuntimeInitialized: async () => {
        gameStarted = true;
        // main, called so that its end (after all the waits on the page) gives its status.
        const argv = Module._malloc(4 * (args.length + 2));
        const words = ['./walker', ...args].map((word) => Module.allocateUTF8(word));
        words.push(0);
        words.forEach((word, i) => Module.HEAP32[(argv >> 2) + i] = word);
        try {
          ended(await Module.ccall('main', 'number', ['number', 'number'], [args.length + 1, argv], {async: true}));
        } catch (error) {
          showError('Walker', 'The program stopped: ' + error);
          ended(1);
        }
      },
      onAbort: (what) => { showError('Walker', 'The program stopped: ' + what); ended(1); },
    };
    const program = document.createElement('script');
    program.src = isolated ? 'walker-mt.js' : 'walker.js';
    program.onerror = () => showError('Walker', `${program.src} could not be loaded`);
    document.body.appendChild(program);
  }

  // Set at each frame the browser shows, taken by the program's next present.
  let frameDue = true;
  const markFrameDue = () => {
    frameDue = true;
    requestAnimationFrame(markFrameDue);
  };
  requestAnimationFrame(markFrameDue);

  const page = {
    result,
    takeFrameDue() {
      const due = frameDue;
      frameDue = false;
      return due;
    },
    dialog,
    present(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        place();
      }
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      if (result.firstFrameMs === null) result.firstFrameMs = performance.now();  // from the page's navigation
    },
    setTitle(text) { document.title = text; },
    setFilter(linear) {
      filter = linear;
      place();
    },
    // The whole page full screen, so that the canvas keeps its letterboxing; the browser refuses
    // it unless a key press or a click came shortly before, and then the page stays as it is.
    setFullScreen(on) {
      if (on && !document.fullscreenElement) {
        document.documentElement.requestFullscreen().catch(() => {});
      } else if (!on && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      }
    },
    showCursor(show) { canvas.style.cursor = show ? 'default' : 'none'; },
    takeEvents(records, capacity) {
      const count = Math.min(capacity, events.length);
      for (let i = 0; i < count; ++i) records.set(events[i], 3 * i);
      events.splice(0, count);
      return count;
    },
    showError,
    offerDownload(path, type) {
      download(path.slice(path.lastIndexOf('/') + 1), Module.FS.readFile(path), type);
    },
  };
  window.addEventListener('load', start);
  return page;
})();
