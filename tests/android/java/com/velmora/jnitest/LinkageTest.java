package com.velmora.jnitest;

import java.io.IOException;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

/**
 * Drives the real native Android bridge on a desktop JVM (run with
 * -Xcheck:jni) against the host classes, through the same class, method and
 * signature lookups it makes on a phone.
 *
 *   stub PROBE.so           stand-in host classes that record their arguments:
 *                           what arrives, and what must be skipped
 *   real PROBE.so [SRCDIR]  the app's compiled classes: every host method the
 *                           game's sources (SRCDIR) and the back-ends call exists
 *                           with that name, signature and static-ness
 */
public final class LinkageTest {
    private static final String HOST = "AppActivity";
    private static final String TEXT = "(Ljava/lang/String;)V";
    /** The host methods of the game, whatever its sources show. */
    private static final String[][] GAME_CALLS = {
        {HOST, "OpenUrl", "()V"}, {HOST, "showWebServiceImage", "()V"}, {HOST, "callShare", TEXT},
    };

    private static int passed, failed;

    private LinkageTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length < 2) {
            System.err.println("usage: LinkageTest stub|real PROBE.so [GAME_SOURCES]");
            System.exit(2);
        }
        System.load(Paths.get(args[1]).toAbsolutePath().toString());
        Probe.setHost("com/velmora/game/", LinkageTest.class.getClassLoader());
        if (args[0].equals("stub")) {
            stubChecks();
        } else {
            realChecks(args.length > 2 ? Paths.get(args[2]) : null);
        }
        System.out.println("jni-linkage (" + args[0] + "): " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    private static void check(String name, boolean ok, Object detail) {
        if (ok) {
            ++passed;
            System.out.println("  ok    " + name);
        } else {
            ++failed;
            System.out.println("  FAIL  " + name + ": " + detail);
        }
    }

    @SuppressWarnings("unchecked")
    private static List<String> takeCalls() throws Exception {
        Method take = Class.forName("com.velmora.game.HostCalls").getMethod("take");
        return (List<String>) take.invoke(null);
    }

    private static boolean logHas(String[] log, String part) {
        for (String line : log) {
            if (line.contains(part)) return true;
        }
        return false;
    }

    // --- stand-in classes ---

    private static final class Case {
        final String name, cls, method, signature;
        final String[] args;
        final boolean found;
        final List<String> calls;

        Case(String name, String cls, String method, String signature, String[] args, boolean found, String... calls) {
            this.name = name;
            this.cls = cls;
            this.method = method;
            this.signature = signature;
            this.args = args;
            this.found = found;
            this.calls = Arrays.asList(calls);
        }
    }

    private static String[] none() {
        return new String[0];
    }

    private static String[] of(String... a) {
        return a;
    }

    private static void stubChecks() throws Exception {
        String unicode = "/Br\u00fcte \ud83d\ude00.png";
        Case[] cases = {
            new Case("OpenUrl reached", HOST, "OpenUrl", "()V", none(), true, "OpenUrl()"),
            new Case("showWebServiceImage reached", HOST, "showWebServiceImage", "()V", none(), true,
                     "showWebServiceImage()"),
            new Case("callShare gets the picture name", HOST, "callShare", TEXT, of("/Tovelin_girl1.png"), true,
                     "callShare(/Tovelin_girl1.png)"),
            new Case("callShare gets the framed picture name", HOST, "callShare", TEXT, of("/Tovelin_girl2.png"),
                     true, "callShare(/Tovelin_girl2.png)"),
            new Case("text outside ASCII arrives unchanged", HOST, "callShare", TEXT, of(unicode), true,
                     "callShare(" + unicode + ")"),
            new Case("a qualified class name is used as given", "com.velmora.game.AppActivity", "OpenUrl", "()V",
                     none(), true, "OpenUrl()"),
            new Case("a host exception is cleared, the method counts as found", HOST, "fails", "()V", none(), true,
                     "fails()"),
            new Case("and the next call works", HOST, "OpenUrl", "()V", none(), true, "OpenUrl()"),
            new Case("a misspelt name is skipped", HOST, "openUrl", "()V", none(), false),
            new Case("a missing class is skipped", "NoSuchActivity", "OpenUrl", "()V", none(), false),
            new Case("a wrong signature is skipped", HOST, "OpenUrl", TEXT, of("x"), false),
            new Case("callShare without its parameter is skipped", HOST, "callShare", "()V", none(), false),
            new Case("too few arguments are skipped", HOST, "callShare", TEXT, none(), false),
            new Case("too many arguments are skipped", HOST, "callShare", TEXT, of("a", "b"), false),
            new Case("an instance method is no static host method", HOST, "instanceOnly", "()V", none(), false),
            new Case("a number parameter cannot take text", HOST, "takesNumber", "(I)V", of("5"), false),
            new Case("a non-void signature is skipped", HOST, "OpenUrl", "()I", none(), false),
            new Case("a malformed signature is skipped", HOST, "callShare", "(Ljava/lang/String", of("x"), false),
        };
        takeCalls();
        Probe.takeLog();
        for (Case c : cases) {
            boolean found = Probe.host(c.cls, c.method, c.signature, c.args);
            List<String> calls = takeCalls();
            check(c.name, found == c.found && calls.equals(c.calls),
                  "found " + found + " (want " + c.found + "), calls " + calls + " (want " + c.calls + ")");
        }
        String[] log = Probe.takeLog();
        check("the exception is logged as cleared",
              logHas(log, "java.lang.IllegalStateException: the host failed (cleared)"), Arrays.toString(log));
        check("a missing method is logged", logHas(log, "host method com/velmora/game/AppActivity.openUrl()V not found"),
              Arrays.toString(log));

        byte[] broken = {'/', (byte) 0xC3, '(', 'x', (byte) 0xF0, (byte) 0x9F, '.', 'p', 'n', 'g', 0, '!'};
        boolean found = Probe.hostWithBytes(HOST, "callShare", TEXT, broken);
        List<String> calls = takeCalls();
        List<String> want = Collections.singletonList("callShare(/\ufffd(x\ufffd.png\u0000!)");
        check("bytes that are not UTF-8 arrive replaced, not rejected", found && calls.equals(want), calls);

        found = Probe.hostOnNewThread(HOST, "callShare", TEXT, of("/from-a-thread.png"));
        calls = takeCalls();
        check("a call from a thread the VM did not start", found
              && calls.equals(Collections.singletonList("callShare(/from-a-thread.png)")), calls);

        Probe.runBackends();
        calls = takeCalls();
        List<String> backends = Arrays.asList(
            "showMessageBox(Your Image is Saved.,Congratulation!)", "showReviewPrompt(true)",
            "playMusic(/data/game/TovelinBgMusic.mp3,true)", "setMusicVolume(0.5)",
            "playEffect(/data/game/star.mp3,false,1.5,-0.25,0.75)", "stopAllEffects()", "pauseAll()",
            "resumeAll()", "stopMusic()");
        check("device and audio back-ends reach the host with their values", calls.equals(backends),
              calls + " (want " + backends + ")");
        log = Probe.takeLog();
        check("and log nothing", log.length == 0, Arrays.toString(log));
    }

    // --- the app's own classes ---

    /** Host calls written as callStaticVoid("Class", "method", "signature" in the game's sources. */
    private static Set<List<String>> gameCalls(Path sources) throws IOException {
        Set<List<String>> calls = new LinkedHashSet<>();
        for (String[] c : GAME_CALLS) calls.add(Arrays.asList(c));
        if (sources == null) return calls;
        Pattern call = Pattern.compile("callStaticVoid\\(\\s*\"([^\"]+)\"\\s*,\\s*\"([^\"]+)\"\\s*,\\s*\"([^\"]+)\"");
        List<Path> files = new ArrayList<>();
        try (Stream<Path> walk = Files.walk(sources)) {
            walk.filter(p -> p.toString().endsWith(".cpp") || p.toString().endsWith(".h")).forEach(files::add);
        }
        Collections.sort(files);
        for (Path f : files) {
            Matcher m = call.matcher(new String(Files.readAllBytes(f), StandardCharsets.UTF_8));
            while (m.find()) calls.add(Arrays.asList(m.group(1), m.group(2), m.group(3)));
        }
        return calls;
    }

    private static void realChecks(Path sources) throws Exception {
        Probe.takeLog();
        for (List<String> c : gameCalls(sources)) {
            String signature = c.get(2);
            int texts = (signature.length() - signature.replace("Ljava/lang/String;", "").length())
                    / "Ljava/lang/String;".length();
            String[] args = new String[texts];
            Arrays.fill(args, "/Tovelin_girl1.png");
            boolean found = Probe.host(c.get(0), c.get(1), signature, args);
            check("the app has static " + c.get(0) + "." + c.get(1) + signature, found,
                  Arrays.toString(Probe.takeLog()));
        }
        Probe.runBackends();
        String[] log = Probe.takeLog();
        check("the app has every method the device and audio back-ends call",
              !logHas(log, "not found") && !logHas(log, "exception"), Arrays.toString(log));
    }
}
